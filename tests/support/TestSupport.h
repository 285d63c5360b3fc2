#pragma once
// Everything a game test needs: the scratch level directory and the game rig.
#include "support/GameRig.h"
#include "support/LevelDir.h"
