// Must not compile: a visitor reaches a ride only through core/ride_links.h.
#include "rides/swing_system_base.h"
