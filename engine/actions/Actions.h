#pragma once
// Every action of the engine and the action manager.
#include "actions/Action.h"
#include "actions/EaseActions.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
