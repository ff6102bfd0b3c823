#pragma once
// What the COM runtime tests share: a scratch registry per test, a reference-counting object,
// and running the built tools.

#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vela/com/dispatch.h"

namespace vela::com_test {

// Points VELA_COM_REGISTRY and VELA_COM_SYSTEM_REGISTRY at fresh scratch files (not yet
// created) for each test.
class ScratchRegistry : public testing::Test {
protected:
    void SetUp() override;
    std::string registry_path_;
    std::string system_path_;
};

// An IDispatch object on the stack that counts its references (starting at 1) and never deletes
// itself, so tests can see every AddRef and Release. With `dispatch` false it knows IUnknown only.
class CountedObject final : public IDispatch {
public:
    explicit CountedObject(bool dispatch = true) : dispatch_(dispatch) {}
    ULONG references() const { return references_; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override { return --references_; }
    HRESULT GetTypeInfoCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override {
        return E_NOTIMPL;
    }

private:
    bool dispatch_;
    ULONG references_ = 1;
};

// The folder of the running test binary, where the build puts every tool and library.
std::string binary_folder();

struct ProgramRun {
    int exit_code;       // -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments);

// Runs `body` in a forked child whose stdout and stderr go to `output_fd` (-1: left as they
// are) and exits with what it returns. An alarm kills a child that hangs, so that a test of
// code that might block reports a failure instead of stopping the suite.
pid_t start_child(const std::function<int()>& body, int output_fd = -1);
// The child's exit code; -1 when it did not exit normally (killed by the alarm, crashed).
int wait_child(pid_t child);
// start_child, collecting what the child writes.
ProgramRun run_in_child(const std::function<int()>& body);

// The whole registry as "key|name" -> value, for comparing contents.
std::map<std::string, std::string> registry_contents();

std::string read_text_file(const std::string& path);
void write_text_file(const std::string& path, const std::string& text);

}  // namespace vela::com_test
