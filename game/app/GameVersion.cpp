#include "app/GameVersion.h"
