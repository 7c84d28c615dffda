/*
 * Defines the static state shared by the recursive move attempts and the held-key control, with
 * the values it has before the first move.
 */
#include "movement/Movement.h"

// The move engine's state; the rules live in the files named after them.
std::vector<Movement::Move> Movement::moves;
Block* Movement::Interloper = nullptr;
bool Movement::Nudge = false, Movement::Possess = false;
bool Movement::InfExitUnwinding = false, Movement::InfEnterUnwinding = false;
// Index of the record that must be back on top before its step retries.
int Movement::InfExitUnwindTo = -1, Movement::InfEnterUnwindTo = -1;
bool Movement::InfExitPreviewMode = false, Movement::InfExitDetected = false;
bool Movement::CancelAllMovement = false;
int Movement::attemptSteps = 0;
bool Movement::SkipSounds = false;
bool Movement::Searching = false;
bool Movement::NoInfinity = false;
const std::vector<Block*>* Movement::searchBlocks = nullptr;
size_t Movement::searchBlocksFrom = 0;
std::vector<Movement::Dir> Movement::dirs;
int Movement::dxLast = 0, Movement::dyLast = 0;
// Starts far above the usual repeat delay.
float Movement::moveDelayCounter = 1000;
bool Movement::WaitForMoveDirChange = true;
