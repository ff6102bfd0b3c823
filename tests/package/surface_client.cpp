// A client of the installed library built the way its users build one: headers and flags from
// pkg-config velacomport01. It creates the root object by its ProgID and counts the parallel
// ports through the printer port, which loads the port I/O service: "ports N" on stdout.
#include <cstdio>

#include "vela/com/activation.h"
#include "vela/com/bstr.h"
#include "vela/com/error_info.h"
#include "vela/velacom.h"

namespace {

int failed(const char* step, HRESULT hr) {
    std::fprintf(stderr, "%s: 0x%08X %s\n", step, unsigned(hr), vela::com::error_description().c_str());
    return 1;
}

}  // namespace

int main() {
    BSTR progid = vela::com::make_bstr("VelaCom.VelaComPort");
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progid, &clsid);
    SysFreeString(progid);
    if (FAILED(hr)) return failed("CLSIDFromProgID", hr);
    void* object = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, _VelaComPort::kIids[0], &object);
    if (FAILED(hr)) return failed("CoCreateInstance", hr);
    auto* root = static_cast<_VelaComPort*>(object);
    _PrinterPort* port = nullptr;
    uint8_t detected = 0;
    hr = root->get_PrinterPort(&port);
    if (SUCCEEDED(hr)) hr = port->get_PrinterPortsDetected(&detected);
    if (port) port->Release();
    root->Release();
    if (FAILED(hr)) return failed("PrinterPortsDetected", hr);
    std::printf("ports %u\n", unsigned(detected));
    return 0;
}
