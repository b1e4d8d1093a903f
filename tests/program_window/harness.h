// Everything a program window test uses: the two programs started as a
// player starts them in a folder of their own, their windows seen and
// driven from outside, and the picture a frame should show.
#pragma once

#include "game_folder.h"
#include "program_test.h"
#include "programs.h"
#include "replay_picture.h"
#include "screen_checks.h"
#include "shell.h"
#include "wait.h"
#include "x_input.h"
#include "x_window.h"
