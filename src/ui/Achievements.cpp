#include "ui/Achievements.h"

#include "movement/Movement.h"

std::set<std::string> Achievements::achieved;

void Achievements::Init() {}
void Achievements::Achieve(const std::string& id) {
  if (Movement::Searching) return;  // a search's trial moves earn nothing
  achieved.insert(id);
}
