#include "hub/Hub.h"

void Hub::PositionPlayerOnHubStart(Block* player) {}
