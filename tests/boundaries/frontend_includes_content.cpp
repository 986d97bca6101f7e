// Must not compile: the window reads the world through the engine alone.
#include "content/park_builder.h"
