"""tmx7410: its verbs as the wire carries them on the virtual board (each run in a Python
process of its own with the board's lines traced), detect as the tool prints it, and failures
as exceptions naming what failed."""

import os
import subprocess

import pytest
import tmx7410
from conftest import register_reads, register_writes


def test_detect_lists_what_the_tool_lists():
    tool = subprocess.run([os.path.join(os.environ["VELA_BIN"], "tmx7410"), "detect"], capture_output=True,
                          text=True, check=True)
    finds = tmx7410.detect()
    assert [str(f) for f in finds] == tool.stdout.splitlines() == \
        ["parallel 0x378 normal 0x2E 0x20", "smbus 0xB00 - 0x2E 0x20"]
    assert finds[0].port == 0x378 and finds[0].polarity == "normal" and finds[1].medium == "smbus"
    assert "printer port 378h" in finds.searched


def test_read_and_write_in_degrees_go_over_the_wire(python_process):
    process, wire = python_process(
        "import tmx7410\n"
        "chip = tmx7410.open(port=0x378)\n"
        "chip.write('ext-temp-high', 90, celsius=True)\n"
        "chip.write('ext-temp-low', -5, celsius=True)\n"
        "print(chip.read('ext-temp-high', celsius=True), chip.read('ext-temp-low'), chip.read('company-id'))\n")
    assert process.returncode == 0, process.stderr
    assert process.stdout.split() == ["90", "251", "65"]
    # Ext. Temp. High and Low at 0x37 and 0x38, each read back after its write.
    assert register_writes(wire) == [(0x37, 0x5A), (0x38, 0xFB)]
    assert register_reads(wire)[-5:] == [(0x37, 0x5A), (0x38, 0xFB), (0x37, 0x5A), (0x38, 0xFB), (0x3E, 0x41)]


def test_temperatures_and_watch_read_what_the_wire_carries(python_process):
    process, wire = python_process(
        "import tmx7410\n"
        "chip = tmx7410.open(smbus=False, port=0x378)\n"
        "print(chip.temperatures())\n"
        "for row in chip.watch(interval=0.01, count=3):\n"
        "    print(row.internal_c, row.external_c, row.fan_drive, row.interrupt_status, row.status)\n")
    assert process.returncode == 0, process.stderr
    reads = register_reads(wire)
    signed = lambda byte: byte - 256 if byte > 127 else byte  # noqa: E731
    temperatures, rows = reads[-13:-12], reads[-12:]
    lines = process.stdout.splitlines()
    internal, external = reads[-14][1], reads[-13][1]
    assert [r for r, _ in reads[-14:-12]] == [0x27, 0x26] and temperatures
    assert lines[0] == "{'internal': %d, 'external': %d}" % (signed(internal), signed(external))
    # each row: internal, external, the fan drive (Analog Output), Interrupt Status
    assert [r for r, _ in rows] == [0x27, 0x26, 0x19, 0x41] * 3
    for line, i in zip(lines[1:], range(0, 12, 4)):
        assert line.split() == [str(signed(rows[i][1])), str(signed(rows[i + 1][1])), str(rows[i + 2][1]),
                                str(rows[i + 3][1]), "ok"]


def test_dump_and_load_are_the_tool_s_json(python_process):
    process, wire = python_process(
        "import tmx7410\n"
        "chip = tmx7410.open(port=0x378)\n"
        "d = chip.dump()\n"
        "row = next(r for r in d['registers'] if r['key'] == 'ext-temp-high')\n"
        "print(d['chip'], row['address'], row['name'], row['access'], row['value'], row['celsius'])\n"
        "row['value'] = 0x50\n"
        "chip.load(d)\n"
        "print(chip.read('ext-temp-high', celsius=True))\n")
    assert process.returncode == 0, process.stderr
    assert process.stdout.splitlines() == ["TMX7410 55 Ext. Temp. high limit read/write 85 85", "80"]
    writes = register_writes(wire)
    assert (0x37, 0x50) in writes
    assert writes[-1][0] == 0x40  # Configuration, which starts monitoring, last


def test_a_chip_that_stops_answering_raises_no_answer_and_watch_goes_on(python_process):
    # The chip falls silent 3 s after the board starts: opened before, then read until it fails.
    process, _ = python_process(
        "import time, tmx7410\n"
        "try:\n"
        "    chip = tmx7410.open(port=0x378)\n"
        "except tmx7410.NotFound:\n"
        "    raise SystemExit('late')\n"
        "for _ in range(600):\n"
        "    try:\n"
        "        chip.read('internal-temp')\n"
        "    except tmx7410.NoAnswer as e:\n"
        "        print('NoAnswer', isinstance(e, tmx7410.LinkError), 'reading 0x27 internal-temp' in str(e))\n"
        "        break\n"
        "    time.sleep(0.05)\n"
        "print([row.status for row in chip.watch(interval=0, count=2)])\n"
        "for call in (chip.dump, lambda: chip.load({'chip': 'TMX7410', 'registers': [{'address': 0x37, 'value': 80}]})):\n"
        "    try:\n"
        "        call()\n"
        "    except tmx7410.Error as e:\n"
        "        print(type(e).__name__, 'printer port 0x378' in str(e), '--' in str(e))\n",
        board="port 0x378 board chip silent=3-1000", traced=False)
    if process.stderr.strip() == "late":
        pytest.skip("the machine was too slow to open the chip before its silence")
    assert process.returncode == 0, process.stderr
    # dump() and load() of a chip that stopped answering are NoAnswer as read() is, named by where
    assert process.stdout.splitlines() == ["NoAnswer True True", "['no answer', 'no answer']",
                                           "NoAnswer True False", "NoAnswer True False"]


@pytest.fixture
def chip():
    with tmx7410.open(port=0x378) as opened:
        yield opened


# (what, call, the exception); none of them reaches the bus
MISTAKES = [
    ("unknown register", lambda c: c.read("no-such-register"), tmx7410.UsageError),
    ("register as None", lambda c: c.read(None), TypeError),
    ("celsius on a non-temperature", lambda c: c.read("company-id", celsius=True), tmx7410.UsageError),
    ("write read-only", lambda c: c.write("company-id", 1), tmx7410.UsageError),
    ("byte above 255", lambda c: c.write("analog-output", 256), tmx7410.UsageError),
    ("negative byte", lambda c: c.write("analog-output", -1), tmx7410.UsageError),
    ("huge value", lambda c: c.write("analog-output", 2 ** 80), tmx7410.UsageError),
    ("degrees above 127", lambda c: c.write("ext-temp-high", 128, celsius=True), tmx7410.UsageError),
    ("value as str", lambda c: c.write("ext-temp-high", "90"), TypeError),
    ("value as float", lambda c: c.write("ext-temp-high", 90.0), TypeError),
    ("value as None", lambda c: c.write("ext-temp-high", None), TypeError),
    ("missing value", lambda c: c.write("ext-temp-high"), TypeError),
    ("load of another chip", lambda c: c.load({"chip": "X", "registers": []}), tmx7410.UsageError),
    ("load of no dict", lambda c: c.load("dump.json"), TypeError),
    ("negative interval", lambda c: next(c.watch(interval=-1)), tmx7410.UsageError),
]


@pytest.mark.parametrize("call, error", [m[1:] for m in MISTAKES], ids=[m[0] for m in MISTAKES])
def test_mistakes_raise_before_the_bus(chip, call, error):
    with pytest.raises(error):
        call(chip)
    assert chip.read("company-id") == 0x41


@pytest.mark.parametrize("options, error", [
    ({"port": 0x3BC}, tmx7410.NotFound),          # no such port
    ({"port": 0x278}, tmx7410.NotFound),          # a port without a board
    ({"port": "378"}, TypeError),
    ({"port": -1}, tmx7410.UsageError),
    ({"port": 0x378, "smbus": True}, tmx7410.UsageError),
    ({"inverted": True}, tmx7410.UsageError),
    ({"bus": 3}, tmx7410.NotFound),
], ids=str)
def test_open_where_no_chip_is_raises(options, error):
    with pytest.raises(error):
        tmx7410.open(**options)


def test_a_closed_chip_raises():
    chip = tmx7410.open(smbus=True)
    assert chip.read("company-id") == 0x41
    chip.close()
    with pytest.raises(tmx7410.Closed):
        chip.read("company-id")
