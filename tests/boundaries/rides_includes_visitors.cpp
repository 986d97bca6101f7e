// Must not compile: a ride or booth reaches a visitor only through core/ride_links.h.
#include "visitors/customer_state_manager.h"
