#include "content/content_error.h"
