#include "turns/UndoManager.h"

#include "core/World.h"

UndoManager::Turn UndoManager::CurrentTurn;
std::vector<UndoManager::Turn> UndoManager::past, UndoManager::future;

void UndoManager::RegisterMove(const Move& m) { CurrentTurn.moves.push_back(m); }
void UndoManager::RegisterPlayerSwitch(Block* from, Block* to, int dx, int dy) {}
void UndoManager::RegisterAnimLength(float length) { CurrentTurn.AnimLength = length; }
void UndoManager::RegisterWentToInfZone() { CurrentTurn.WentToInfZoneChanged = true; }
void UndoManager::TurnCompleted() {}
void UndoManager::TurnCompletedDontPerform() {}
bool UndoManager::Undo() { return false; }
bool UndoManager::Redo() { return false; }
void UndoManager::RestartLevel() {}
void UndoManager::Clear() {
  past.clear();
  future.clear();
  CurrentTurn = Turn{};
}
void UndoManager::StopAnimations() {}
void UndoManager::DoUndo(const Turn& t, bool additionalTurn) {}
void UndoManager::DoRedo(const Turn& t, bool doAnim, bool additionalTurn) {}
void UndoManager::UpdateIndexAreaName() {}
