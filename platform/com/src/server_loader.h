#pragma once
// In-process servers, each loaded once and kept for the life of the process: its objects and
// factories may live on in the client long after the call that loaded it.

#include <string>

#include "vela/com/activation.h"

namespace vela::com::detail {

// The server's DllGetClassObject. CO_E_DLLNOTFOUND when the file does not load and
// CO_E_ERRORINDLL when it lacks the entry, with the reason in the error description.
// The server's exported `name`, with the same failures.
HRESULT find_server_entry(const std::string& path, const char* name, void*& entry /*out*/);

HRESULT find_class_object_entry(const std::string& path, DllGetClassObjectFn& entry /*out*/);

}  // namespace vela::com::detail
