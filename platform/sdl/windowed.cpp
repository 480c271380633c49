// windowed.cpp: placeholder until the windowed backend is written.
#include "platform/backend.h"
namespace platform::detail { void start_windowed() {} }
