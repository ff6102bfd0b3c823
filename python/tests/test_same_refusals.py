"""One table of hostile requests, made to the tmx7410 tool and to the Python module: each is
refused the same way by both (the tool's exit code, Python's exception class), naming the same
register, key or row, each in its own terms: no options or file names in Python's messages,
nothing of Python's in the tool's. The tool runs as a process on a board of its own; Python on
a chip opened in this process, which a refusal leaves as it was."""

import json
import os
import re
import subprocess
import tempfile

import pytest
import tmx7410

CLASS_OF_EXIT = {0: None, 1: tmx7410.NotFound, 2: tmx7410.UsageError, 3: tmx7410.LinkError, 4: tmx7410.Mismatch}

# (what, the tool's words, the same request in Python, the exit code, what both messages name)
REQUESTS = [
    ("unknown register", ["get", "bogus"], lambda c: c.read("bogus"), 2, ["'bogus'"]),
    ("no register at the address", ["get", "0x42"], lambda c: c.read(0x42), 2, ["0x42"]),
    ("read-only register", ["set", "0x3E", "0x41"], lambda c: c.write("company-id", 0x41), 2,
     ["0x3E company-id is read-only"]),
    ("read-only in degrees", ["set", "--celsius", "internal-temp", "20"],
     lambda c: c.write("internal-temp", 20, celsius=True), 2, ["0x27 internal-temp is read-only"]),
    ("byte above 255", ["set", "0x37", "256"], lambda c: c.write(0x37, 256), 2, ["0x37 ext-temp-high", "256"]),
    ("byte below 0", ["set", "0x37", "-1"], lambda c: c.write(0x37, -1), 2, ["0x37 ext-temp-high", "-1"]),
    ("degrees above 127", ["set", "--celsius", "0x37", "128"], lambda c: c.write(0x37, 128, celsius=True), 2,
     ["0x37 ext-temp-high", "-128 to 127"]),
    ("a byte that reads below zero", ["set", "ext-temp-high", "200"], lambda c: c.write("ext-temp-high", 200), 2,
     ["200 (0xC8) written to 0x37 ext-temp-high reads as -56 C", "nothing was written"]),
    ("0x80 to a limit", ["set", "int-temp-low", "0x80"], lambda c: c.write("int-temp-low", 0x80), 2,
     ["0x3A int-temp-low reads as -128 C"]),
    ("a trip point below zero", ["set", "local-temp-trip", "200"], lambda c: c.write("local-temp-trip", 200), 2,
     ["0x13 local-temp-trip reads as -56 C"]),
    ("the same byte as it is", ["set", "--raw", "ext-temp-high", "200"],
     lambda c: c.write("ext-temp-high", 200, raw=True), 0, []),
    ("bytes and degrees at once", ["set", "--raw", "--celsius", "ext-temp-high", "90"],
     lambda c: c.write("ext-temp-high", 90, celsius=True, raw=True), 2, ["choose one"]),
    ("degrees of no temperature", ["get", "--celsius", "configuration"],
     lambda c: c.read("configuration", celsius=True), 2, ["0x40 configuration holds no temperature"]),
    ("no parallel port there", ["get", "--port", "0x3BC", "company-id"], lambda c: tmx7410.open(port=0x3BC), 1,
     ["no parallel port at 0x3BC; this machine has 0x378, 0x278"]),
    ("no board on the port", ["get", "--port", "0x278", "company-id"], lambda c: tmx7410.open(port=0x278), 1,
     ["no TMX7410 answers on printer port 0x278 (normal polarity), address 0x2E"]),
    ("nobody at the address", ["get", "--smbus", "--address", "0x4C", "company-id"],
     lambda c: tmx7410.open(smbus=True, address=0x4C), 1, ["no TMX7410 answers on the host SMBus at 0xB00, address 0x4C"]),
    ("two media", ["get", "--port", "0x378", "--smbus", "company-id"], lambda c: tmx7410.open(port=0x378, smbus=True),
     2, ["choose one medium"]),
    ("a reserved address", ["get", "--smbus", "--address", "0x7F", "company-id"],
     lambda c: tmx7410.open(smbus=True, address=0x7F), 2, ["device address 0x7F is reserved"]),
    ("a base off the host SMBus", ["get", "--port", "0x378", "--base", "0xB00", "company-id"],
     lambda c: tmx7410.open(port=0x378, base=0xB00), 2, ["the host SMBus's base address"]),
    ("no adapter of that number", ["get", "--bus", "3", "company-id"], lambda c: tmx7410.open(bus=3), 1,
     ["no I2C adapter i2c-3"]),
    ("an endless interval", ["watch", "--interval", "inf"], lambda c: c.watch(interval=float("inf")), 2, ["interval"]),
    ("an interval of no number", ["watch", "--interval", "nan"], lambda c: c.watch(interval=float("nan")), 2,
     ["interval"]),
    ("an interval past a day", ["watch", "--interval", "86400001"], lambda c: c.watch(interval=1e300), 2,
     ["interval"]),
    ("a negative count", ["watch", "--count", "-1"], lambda c: c.watch(count=-1), 2, ["count"]),
]

GOOD_ROW = {"address": 0x37, "name": "Ext. Temp. high limit", "value": 0x50}


def dump_of(*rows):
    return {"chip": "TMX7410", "registers": list(rows)}


# (what, the dump, the row at fault (None: the document), what both messages name)
DUMPS = [
    ("another chip", {"chip": "TMX3120", "registers": []}, None, ["not a TMX7410's dump", "\"chip\" is 'TMX3120'"]),
    ("a chip and nothing else", {"chip": "X"}, None, ["not a TMX7410's dump", "\"chip\" is 'X'"]),
    ("no chip named", {"registers": [GOOD_ROW]}, None, ["not a TMX7410's dump", "no \"chip\""]),
    ("no list of registers", {"chip": "TMX7410"}, None, ["no list of registers", "\"registers\""]),
    ("an empty list", dump_of(), None, ["the list of registers is empty"]),
    ("an address of no register", dump_of(GOOD_ROW, {"address": 0x42, "value": 1}), 1,
     ["no register of the map at 66"]),
    ("an address twice", dump_of(GOOD_ROW, {"address": "0x38", "value": 7}, GOOD_ROW), 2, ["0x37 again"]),
    ("a value beyond a byte", dump_of(GOOD_ROW, {"address": 0x38, "value": 256}), 1,
     ["the value is not a byte (0 to 255)"]),
    ("a negative value", dump_of({"address": 0x38, "value": -5}), 0, ["the value is not a byte (0 to 255)"]),
    ("a value as text", dump_of({"address": 0x38, "value": "cold"}), 0, ["the value is not a byte (0 to 255)"]),
    ("another register's name", dump_of({"address": 0x37, "name": "Configuration", "value": 1}), 0,
     ["0x37 is Ext. Temp. high limit, not 'Configuration'"]),
]


def run_tool(words):
    return subprocess.run([os.path.join(os.environ["VELA_BIN"], "tmx7410"), *words], capture_output=True, text=True,
                          timeout=60)


def python_refusal(call):
    """The exception CALL raises, or None."""
    try:
        result = call()
        if hasattr(result, "__next__"):
            next(result)
    except tmx7410.Error as error:
        return error
    return None


def assert_in_python_terms(message):
    assert "--" not in message and not re.search(r"tmx7410 [a-z]", message), message
    assert ".json" not in message and tempfile.gettempdir() not in message, message


@pytest.fixture
def chip():
    with tmx7410.open(port=0x378) as opened:
        yield opened


def same_refusal(tool, error, code, names):
    assert tool.returncode == code, tool.stderr
    if code == 0:
        assert error is None, repr(error)
        return
    assert type(error) is CLASS_OF_EXIT[code], repr(error)
    assert tool.stderr.startswith("tmx7410") and "=True" not in tool.stderr, tool.stderr
    assert_in_python_terms(str(error))
    for name in names:
        assert name in tool.stderr, tool.stderr
        assert name in str(error), str(error)


@pytest.mark.parametrize("words, call, code, names", [r[1:] for r in REQUESTS], ids=[r[0] for r in REQUESTS])
def test_a_request_is_refused_alike(chip, words, call, code, names):
    limits = chip.read("ext-temp-high"), chip.read("int-temp-low")
    same_refusal(run_tool(words), python_refusal(lambda: call(chip)), code, names)
    if code:
        assert (chip.read("ext-temp-high"), chip.read("int-temp-low")) == limits  # nothing reached the chip


@pytest.mark.parametrize("dump, row, names", [d[1:] for d in DUMPS], ids=[d[0] for d in DUMPS])
def test_a_dump_is_refused_alike(chip, tmp_path, dump, row, names):
    limit = chip.read("ext-temp-high")
    path = tmp_path / "dump.json"
    path.write_text(json.dumps(dump))
    tool = run_tool(["load", str(path), "--port", "0x378"])
    error = python_refusal(lambda: chip.load(dump))
    same_refusal(tool, error, 2, names)
    if row is not None:
        assert ": register %d: " % (row + 1) in tool.stderr, tool.stderr
        assert str(error).startswith("load: registers[%d]: " % row), str(error)
    else:
        assert str(error).startswith("load: ") and "registers[" not in str(error), str(error)
    assert chip.read("ext-temp-high") == limit


def test_load_and_its_refusals_leave_no_file(chip, tmp_path, monkeypatch):
    scratch = tmp_path / "scratch"
    scratch.mkdir()
    monkeypatch.setenv("TMPDIR", str(scratch))
    monkeypatch.setattr(tempfile, "tempdir", str(scratch))
    for _, dump, _, _ in DUMPS:
        with pytest.raises(tmx7410.UsageError):
            chip.load(dump)
    assert chip.load(dump_of(GOOD_ROW)) == [("ext-temp-high", 0x50)]
    assert list(scratch.iterdir()) == []


def test_what_to_try_is_said_in_each_one_s_terms():
    tool = run_tool(["get", "--port", "0x278", "company-id"])
    error = python_refusal(lambda: tmx7410.open(port=0x278))
    assert "try --inverted, or let tmx7410 detect search" in tool.stderr, tool.stderr
    assert "try inverted=True, or let tmx7410.detect() search" in str(error), str(error)
