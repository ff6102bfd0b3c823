"""The chip's facts as Python shows them: the names of the bits of every register, read from the
table the program's and the tool's tests read too (tests/data), and trip points in degrees."""

import json
import os

import pytest
import tmx7410

TABLE = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "register_bit_names.json")
EXPECTED = {r["address"]: r for r in json.load(open(TABLE, encoding="utf-8"))["registers"]}
# The registers whose every bit may be written without making a byte read as below zero.
PLAIN_WRITABLE = ["configuration", "interrupt-mask", "analog-output", "remote-function", "fan-speed-ramp-reg"]


def names_set(address, value):
    return [EXPECTED[address]["bits"][bit] for bit in range(8) if value & (1 << bit)]


@pytest.fixture
def chip():
    with tmx7410.open(port=0x378) as opened:
        saved = opened.dump()
        yield opened
        opened.load(saved)  # the board stays as the other tests of this process expect it


def test_dump_names_the_bits_of_every_register(chip):
    for key in PLAIN_WRITABLE:
        chip.write(key, 0xFF)
    rows = chip.dump()["registers"]
    assert [row["address"] for row in rows] == list(EXPECTED)
    for row in rows:
        assert row["key"] == EXPECTED[row["address"]]["key"]
        assert row["bits"] == names_set(row["address"], row["value"]), row["key"]
    configuration = next(row for row in rows if row["key"] == "configuration")
    assert configuration["value"] == 0xFF and configuration["bits"][-1] == "START"


def test_start_is_bit_7_of_configuration(chip):
    chip.write("configuration", 0x80)
    configuration = next(row for row in chip.dump()["registers"] if row["address"] == 0x40)
    assert configuration["bits"] == ["START"]


def test_trip_points_go_in_degrees(chip):
    chip.write("local-temp-trip", 90, celsius=True)
    chip.write("remote-temp-trip", -5, celsius=True)
    assert chip.read("local-temp-trip") == 0x5A
    assert chip.read("remote-temp-trip", celsius=True) == -5
