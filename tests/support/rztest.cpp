#include "rztest.h"
