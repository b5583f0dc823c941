/*
 * Creates the backdrop's layer, autoreleased, so a parent must retain it.
 */
#include "race/mainSceneGround.h"

mainSceneGround* mainSceneGround::node() { return rl::makeAutoreleased<mainSceneGround>(); }
