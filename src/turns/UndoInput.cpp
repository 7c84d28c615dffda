#include "turns/UndoManager.h"

float UndoInput::nextUndoTime = 0;
float UndoInput::spacing = 0.15f;
bool UndoInput::undo = false;

void UndoInput::Update() {}
void UndoInput::CancelJumpIn() {}
void UndoInput::SetNextTimeMax() {}
