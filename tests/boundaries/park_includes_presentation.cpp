// Must not compile: the park subsystem reaches the presentation only through core's interfaces.
#include "presentation/audio_manager.h"
