"""Calls a script gets wrong: wrong types, missing or extra arguments, values out of range,
None, members that do not exist, released objects. Each ends in an exception, never a crash
(these run under the sanitizer build as well)."""

import pytest
import velacom

OVERFLOW, TYPE, ATTRIBUTE, VALUE, COM = OverflowError, TypeError, AttributeError, ValueError, velacom.ComError


@pytest.fixture
def root():
    with velacom.Dispatch("VelaCom.VelaComPort") as obj:
        yield obj


def assign(obj, name, value):
    setattr(obj, name, value)


# (what, call on the root object, the exception)
CASES = [
    ("Integer from str", lambda r: assign(r, "PortType", "1"), TYPE),
    ("Integer from None", lambda r: assign(r, "PortType", None), TYPE),
    ("Integer from float", lambda r: assign(r, "PortType", 1.5), TYPE),
    ("Integer above 32767", lambda r: assign(r, "PortType", 32768), OVERFLOW),
    ("Integer below -32768", lambda r: assign(r, "PortType", -32769), OVERFLOW),
    ("Integer from 2**100", lambda r: assign(r, "PortType", 2 ** 100), OVERFLOW),
    ("Boolean from int", lambda r: assign(r.PrinterPort, "DataInverted", 1), TYPE),
    ("byte above 255", lambda r: r.SMBus.PortRead(256, 0), OVERFLOW),
    ("byte negative", lambda r: r.SMBus.PortRead(-1, 0), OVERFLOW),
    ("byte from None", lambda r: r.SMBus.PortRead(None, 0), TYPE),
    ("byte from bytes", lambda r: r.SMBus.PortRead(b"\x2e", 0), TYPE),
    ("Long above 2**31-1", lambda r: assign(r.SMBus, "SMBusBaseAddress", 2 ** 31), OVERFLOW),
    ("Single from 1e300", lambda r: assign(r.PrinterPort.SMBusProtocall, "FrameDelay", 1e300), OVERFLOW),
    ("Single from str", lambda r: assign(r.PrinterPort.SMBusProtocall, "FrameDelay", "1"), TYPE),
    ("missing argument", lambda r: r.SMBus.PortRead(0x2E), TYPE),
    ("no arguments", lambda r: r.SMBus.PortWrite(), TYPE),
    ("too many arguments", lambda r: r.SMBus.PortRead(0x2E, 0x3E, 0), TYPE),
    ("unknown keyword", lambda r: r.SMBus.PortRead(0x2E, Register=0x3E), TYPE),
    ("object from int", lambda r: assign(r, "PrinterPort", 5), TYPE),
    ("object of another interface", lambda r: assign(r, "PrinterPort", r.SMBus), COM),
    ("no such member", lambda r: r.NoSuchMember, ATTRIBUTE),
    ("no such property set", lambda r: assign(r, "NoSuchMember", 1), ATTRIBUTE),
    ("read-only property set", lambda r: assign(r.PrinterPort, "PrinterPortsDetected", 1), ATTRIBUTE),
    ("BSTR index out of range", lambda r: velacom.Dispatch("VelaCom.I2CBus").AdapterName(99), COM),
    ("Variant from a list", lambda r: r.PrinterPort.EEPROM.BlockWrite(0, 0, 1, [1]), TYPE),
]


@pytest.mark.parametrize("call, error", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_hostile_call_raises(root, call, error):
    with pytest.raises(error):
        call(root)
    assert root.PortType == 0  # and the object goes on working


@pytest.mark.parametrize("progid, error", [(None, TYPE), (42, TYPE), ("", COM), ("VelaCom." + "x" * 100000, COM),
                                           ("{not a guid}", COM)])
def test_dispatch_of_no_class_raises(progid, error):
    with pytest.raises(error):
        velacom.Dispatch(progid)


def test_a_released_object_raises_and_its_children_live_on():
    root = velacom.Dispatch("VelaCom.VelaComPort")
    host = root.SMBus
    root.release()
    root.release()  # twice is harmless
    assert root.released and "released" in repr(root)
    for call in (lambda: root.PortType, lambda: assign(root, "PortType", 1), lambda: root.SMBus,
                 lambda: root == host):
        with pytest.raises(ValueError, match="released"):
            call()
    with velacom.Dispatch("VelaCom.VelaComPort") as other:
        with pytest.raises(ValueError, match="released"):
            other.PrinterPort = root  # a released object as an argument
    assert host.PortRead(0x2E, 0x3E) == 0x41  # its own reference


def test_the_end_of_a_with_block_releases():
    with velacom.Dispatch("VelaCom.VelaComPort") as root:
        root.PortType = 1
    with pytest.raises(ValueError):
        root.PortType
