// Must not compile: the engine knows nothing of the game.
#include "core/enums.h"
