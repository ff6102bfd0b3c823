/*
 * Both members run an empty body through guarded, so each returns what guarded reports for a body
 * that does nothing.
 */
#include "com/usb.h"

#include "com/member_tables.h"
#include "vela/com/guarded.h"

namespace vela::comlib {

HRESULT USB::OpenUSBPort() { return com::guarded("OpenUSBPort", [] {}); }
HRESULT USB::CloseUSBPort() { return com::guarded("CloseUSBPort", [] {}); }

}  // namespace vela::comlib
