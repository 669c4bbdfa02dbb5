#include "Mod/LumikoCommon/main.h"
