#pragma once

// The device face lives in face/.
#include "face/PluginEditor.h"
