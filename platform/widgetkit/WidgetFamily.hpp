#pragma once
// Widget families belong to the view layer's environment; this header keeps the
// widget framework's spelling of the include.
#include "platform/ui/WidgetFamily.hpp"
