#include "park/purchase_base.h"
