#include "ui/Hint.h"

Hint::State Hint::state = Hint::State::NotAsked;
char Hint::move = 0;
float Hint::shownT = 0, Hint::fadeT = 0;
double Hint::sliceSeconds = 0.0015;
long long Hint::maxPositions = 2000000;
double Hint::longestSlice = 0;

void Hint::Request() {}
void Hint::Update() {}
void Hint::PositionChanged() {}
void Hint::Reset() { state = State::NotAsked; }
void Hint::DrawOverlay() {}

std::string Hint::DumpWord() {
  switch (state) {
    case State::Move: return std::string(1, move);
    case State::Stuck: return "none";
    case State::OverBudget: return "unknown";
    default: return "-";
  }
}
