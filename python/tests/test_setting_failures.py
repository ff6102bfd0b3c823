"""A platform setting the library cannot use (a malformed VELA_* variable, the shared board's
folder open to others, its file locked by another process) is an exception the caller can
catch, naming the problem and what to do; the interpreter goes on, and once the setting is
mended the same process opens the chip. Each case runs in a new Python process, since a
process builds its virtual board once, at its first use."""

import fcntl
import glob
import os
import subprocess
import sys

import pytest

# The child: the call, what it raised, then the setting mended and the call again.
TMX7410_OPEN = """
import os, tmx7410
try:
    tmx7410.open(port=0x378)
    print("opened")
except tmx7410.Error as e:
    print("raised", type(e).__name__, "|", e)
{mend}
with tmx7410.open(port=0x378) as chip:
    print("then read", hex(chip.read("company-id")))
"""

VELACOM_DISPATCH = """
import os, velacom
try:
    velacom.Dispatch("VelaCom.VelaComPort")
    print("created")
except velacom.ComError as e:
    print("raised", type(e).__name__, hex(e.hresult), "|", e.description)
{mend}
with velacom.Dispatch("VelaCom.VelaComPort") as root:
    print("then read", hex(root.SMBus.PortRead(0x2E, 0x3E)))
"""

E_BAD_ENVIRONMENT = "0x8007000a"


def runtime_folder(tmp_path):
    folder = tmp_path / "runtime"
    folder.mkdir(mode=0o700)
    return folder


def open_to_others(tmp_path, env, kept):
    """The shared board's folder at mode 0777."""
    folder = runtime_folder(tmp_path) / "vela"
    folder.mkdir()
    folder.chmod(0o777)
    env.update(XDG_RUNTIME_DIR=str(folder.parent), VELA_VIRTUAL_STATE="shared")
    return (["VELA_VIRTUAL_STATE: '%s' is open to other users" % folder, "chmod 700"],
            "os.chmod(%r, 0o700)" % str(folder))


def malformed_board(tmp_path, env, kept):
    env["VELA_VIRTUAL_BOARD"] = "port 0x378 board=sideways chip; host 0xB00 chip"
    return (["VELA_VIRTUAL_BOARD: unknown board polarity 'sideways'"],
            "os.environ['VELA_VIRTUAL_BOARD'] = 'port 0x378 board chip; host 0xB00 chip'")


def malformed_devices(tmp_path, env, kept):
    env["VELA_DEVICES"] = "simulated"
    return (["VELA_DEVICES: unknown device set 'simulated' (expected hardware or virtual)"],
            "os.environ['VELA_DEVICES'] = 'virtual'")


def locked_state_file(tmp_path, env, kept):
    """The state file locked by another holder for longer than an access takes."""
    folder = runtime_folder(tmp_path)
    env.update(XDG_RUNTIME_DIR=str(folder), VELA_VIRTUAL_STATE="shared")
    made = subprocess.run([sys.executable, "-c", "import velacom; velacom.Dispatch('VelaCom.VelaComPort')"], env=env,
                          capture_output=True, text=True, timeout=120)
    assert made.returncode == 0, made.stderr
    (state_file,) = glob.glob(str(folder / "vela" / "*.state"))
    holder = open(state_file, "r+b")
    fcntl.flock(holder, fcntl.LOCK_EX)
    kept.append(holder)
    return (["VELA_VIRTUAL_STATE: '%s' stays locked by another process: resume or end it" % state_file,
             "VELA_VIRTUAL_STATE=private gives this process a board of its own"],
            "os.environ['VELA_VIRTUAL_STATE'] = 'private'")


CASES = [open_to_others, malformed_board, malformed_devices, locked_state_file]


def run_child(template, spoil, tmp_path):
    env = dict(os.environ)
    env.pop("VELA_TRACE", None)
    kept = []  # what holds the spoiling (a lock) until the child has run
    said, mend = spoil(tmp_path, env, kept)
    try:
        child = subprocess.run([sys.executable, "-c", template.format(mend=mend)], env=env, capture_output=True,
                               text=True, timeout=120)
    finally:
        for thing in kept:
            thing.close()
    return child, said


@pytest.mark.parametrize("spoil", CASES, ids=[c.__name__ for c in CASES])
def test_tmx7410_open_raises_a_setting_error_and_the_process_goes_on(spoil, tmp_path):
    child, said = run_child(TMX7410_OPEN, spoil, tmp_path)
    assert child.returncode == 0, child.stderr
    lines = child.stdout.splitlines()
    assert lines[0].startswith("raised SettingError | "), child.stdout
    for part in said:
        assert part in lines[0]
    assert lines[1:] == ["then read 0x41"]


@pytest.mark.parametrize("spoil", CASES, ids=[c.__name__ for c in CASES])
def test_velacom_dispatch_raises_com_error_and_the_process_goes_on(spoil, tmp_path):
    child, said = run_child(VELACOM_DISPATCH, spoil, tmp_path)
    assert child.returncode == 0, child.stderr
    lines = child.stdout.splitlines()
    assert lines[0].startswith("raised ComError %s | " % E_BAD_ENVIRONMENT), child.stdout
    for part in said:
        assert part in lines[0]
    assert lines[1:] == ["then read 0x41"]


def test_a_setting_error_is_a_usage_error_as_the_tool_s_exit_code_2():
    import tmx7410
    assert issubclass(tmx7410.SettingError, tmx7410.UsageError)
    assert "SettingError" in tmx7410.__all__
