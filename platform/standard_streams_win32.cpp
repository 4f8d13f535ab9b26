// Windows files are handles, never given the numbers of the standard streams: nothing to do.
#include "platform/standard_streams.h"

namespace vantelor {

void OpenClosedStandardStreams() {}

}  // namespace vantelor
