"""What every test here starts from: the library registered in a scratch registry of the build
tree, the virtual board, and helpers that run Python in a child process with the board's lines
traced and decode the trace with sigrok-cli."""

import os
import subprocess
import sys

import pytest

BIN = os.environ.get("VELA_BIN", "")


def _register():
    registry = os.environ["VELA_COM_REGISTRY"]
    if os.path.exists(registry):
        os.unlink(registry)
    os.makedirs(os.path.dirname(registry), exist_ok=True)
    subprocess.run([os.path.join(BIN, "regsvr"), os.path.join(BIN, "libVelaComPort01.so")], check=True,
                   stdout=subprocess.DEVNULL)


if "VELA_COM_REGISTRY" not in os.environ or not BIN:
    raise RuntimeError("run through ctest, which sets VELA_BIN and VELA_COM_REGISTRY")
_register()


def run_python(code, tmp_path, board=None, traced=True):
    """Runs CODE in a new Python process on a fresh virtual board; gives (process, wire events)."""
    env = dict(os.environ)
    trace = tmp_path / "bus.vcd"
    if traced:
        env["VELA_TRACE"] = str(trace)
    if board is not None:
        env["VELA_VIRTUAL_BOARD"] = board
    process = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=120)
    return process, decode(trace) if traced and trace.exists() else []


def decode(trace):
    """The I2C events on the traced lines: ["start", "w 0x2E", "ack", "0x3E", "ack", "repeated start",
    "r 0x2E", "ack", "0x41", "nack", "stop", ...]."""
    out = subprocess.run(["sigrok-cli", "-I", "vcd", "-i", str(trace), "-P", "i2c:scl=SCL:sda=SDA", "-A",
                          "i2c=start:repeat-start:stop:ack:nack:address-read:address-write:data-read:data-write"],
                         capture_output=True, text=True, check=True).stdout
    words = {"Start": "start", "Start repeat": "repeated start", "Stop": "stop", "ACK": "ack", "NACK": "nack"}
    events = []
    for line in out.splitlines():
        text = line.split(": ", 1)[1]
        if text in words:
            events.append(words[text])
        elif text.startswith("Address write: "):
            events.append("w 0x" + text.split(": ")[1])
        elif text.startswith("Address read: "):
            events.append("r 0x" + text.split(": ")[1])
        elif text.startswith("Data "):
            events.append("0x" + text.split(": ")[1])
    return events


def transfers(events):
    """The events cut at each stop: one list per transfer."""
    result, current = [], []
    for event in events:
        current.append(event)
        if event == "stop":
            result.append(current)
            current = []
    return result


def register_reads(events):
    """(register, value) of every whole read-byte transfer to the chip at 0x2E."""
    return [(int(t[3], 16), int(t[8], 16)) for t in transfers(events)
            if len(t) == 11 and t[:6] == ["start", "w 0x2E", "ack", t[3], "ack", "repeated start"] and t[6:8] == ["r 0x2E", "ack"]
            and t[9:] == ["nack", "stop"]]


def register_writes(events):
    """(register, value) of every whole write-byte transfer to the chip at 0x2E."""
    return [(int(t[3], 16), int(t[5], 16)) for t in transfers(events)
            if len(t) == 8 and t[:3] == ["start", "w 0x2E", "ack"] and t[4] == "ack" and t[6:] == ["ack", "stop"]]


@pytest.fixture
def python_process(tmp_path):
    return lambda code, **kw: run_python(code, tmp_path, **kw)
