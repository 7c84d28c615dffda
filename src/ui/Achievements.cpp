#include "ui/Achievements.h"

std::set<std::string> Achievements::achieved;

void Achievements::Init() {}
void Achievements::Achieve(const std::string& id) { achieved.insert(id); }
