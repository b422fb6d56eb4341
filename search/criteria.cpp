#include "search/criteria.h"
