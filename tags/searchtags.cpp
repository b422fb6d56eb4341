#include "tags/searchtags.h"
