"""velacom: every registered class by ProgID, its members from the type information alone,
values converted as that information says, and failures with the library's HRESULT and text."""

import pydoc

import pytest
import velacom

# The published members, as the C++ type-information tests list them: member, accessors
# ("put, get", "get, set by reference", "get", or "method" with its parameters) and type.
VALUE_REGISTER = [("Value", "put, get", "unsigned char")]
INTERFACES = [
    ("VelaCom.VelaComPort", "_VelaComPort", [
        ("PrinterPort", "get, set by reference", "_PrinterPort"),
        ("USB", "get, set by reference", "_USB"),
        ("SMBus", "get, set by reference", "_SMBus"),
        ("PortType", "put, get", "short")]),
    ("VelaCom.PrinterPort", "_PrinterPort", [
        ("EEPROM", "get, set by reference", "_EEPROM"),
        ("DeviceAddress", "put, get", "unsigned char"),
        ("DataInverted", "put, get", "VARIANT_BOOL"),
        ("PortAddress", "put, get", "short"),
        ("SMBusProtocall", "get, set by reference", "_SMBusProtocall"),
        ("DataPort", "get, set by reference", "_DataPort"),
        ("StatusPort", "get, set by reference", "_StatusPort"),
        ("ControlPort", "get, set by reference", "_ControlPort"),
        ("PrinterPortsDetected", "get", "unsigned char"),
        ("PortAddressIndex", "put, get", "unsigned char")]),
    ("VelaCom.SMBusProtocall", "_SMBusProtocall", [
        ("Delay", "put, get", "float"),
        ("RepeatedStart", "put, get", "VARIANT_BOOL"),
        ("Portin", "method: CurrentPortAddress short", "unsigned char"),
        ("Portout", "method: CurrentPortAddress short, Value unsigned char", "none"),
        ("AddressPointer", "put, get", "unsigned char"),
        ("BitsToStayHigh", "put, get", "unsigned char"),
        ("TotalSpeed", "put, get", "short"),
        ("ThereWasNoAck", "put, get", "VARIANT_BOOL"),
        ("PortAddress", "put, get", "short"),
        ("DeviceAddress", "put, get", "unsigned char"),
        ("DataInverted", "put, get", "VARIANT_BOOL"),
        ("CheckForAck", "put, get", "VARIANT_BOOL"),
        ("OrBits", "put, get", "unsigned char"),
        ("Ack", "method", "none"),
        ("PortRead", "method: DeviceAddress unsigned char, AddressPointer unsigned char", "unsigned char"),
        ("NAck", "method", "none"),
        ("PortWrite",
         "method: DeviceAddress unsigned char, AddressPointer unsigned char in-out, Data unsigned char in-out", "none"),
        ("PreStart", "method", "none"),
        ("ReadData", "method", "unsigned char"),
        ("StartBit", "method", "none"),
        ("StopBit", "method", "none"),
        ("WriteData", "method: Data unsigned char in-out", "none"),
        ("Detect", "method: port short", "short"),
        ("RelativeDelayOn", "put, get", "VARIANT_BOOL"),
        ("FrameDelay", "put, get", "float")]),
    ("VelaCom.SMBus", "_SMBus", [
        ("PortWrite", "method: DeviceAddress unsigned char, AddressPointer unsigned char, Value unsigned char", "none"),
        ("PortRead", "method: DeviceAddress unsigned char, AddressPointer unsigned char", "unsigned char"),
        ("SMBusBaseAddress", "put, get", "long"),
        ("DeviceAddress", "put, get", "unsigned char"),
        ("FrameDelay", "put, get", "float")]),
    ("VelaCom.EEPROM", "_EEPROM", [
        ("SetAddress", "method: HighByte unsigned char, LowByte unsigned char", "none"),
        ("BlockRead", "method: HighByte unsigned char, LowByte unsigned char", "VARIANT"),
        ("BlockWrite",
         "method: HighByte unsigned char, LowByte unsigned char, ByteCount unsigned char in-out, Data VARIANT in-out",
         "none"),
        ("ReadByte", "method: HighByte unsigned char, LowByte unsigned char", "unsigned char"),
        ("WriteByte", "method: HighByte unsigned char, LowByte unsigned char, Data unsigned char", "none"),
        ("PageErase", "method: CommandByte unsigned char, HighByte unsigned char, LowByte unsigned char",
         "VARIANT_BOOL"),
        ("DeviceAddress", "put, get", "unsigned char"),
        ("SetEEPROMAddress", "method: HighByte unsigned char, LowByte unsigned char", "none"),
        ("Portin", "method: CurrentPortAddress short", "short"),
        ("Portout", "method: CurrentPortAddress short, Value short", "none"),
        ("DataInverted", "put, get", "VARIANT_BOOL"),
        ("FrameDelay", "put, get", "float"),
        ("Delay", "put, get", "short"),
        ("RelativeDelayOn", "put, get", "VARIANT_BOOL")]),
    ("VelaCom.USB", "_USB", [("OpenUSBPort", "method", "none"), ("CloseUSBPort", "method", "none")]),
    ("VelaCom.DataPort", "_DataPort", [("EEPROM", "get, set by reference", "_EEPROM"),
                                       ("Value", "put, get", "unsigned char")]),
    ("VelaCom.StatusPort", "_StatusPort", VALUE_REGISTER),
    ("VelaCom.ControlPort", "_ControlPort", VALUE_REGISTER),
    ("VelaCom.I2CBus", "_I2CBus", [
        ("AdapterCount", "get", "short"),
        ("AdapterNumber", "method: Index short", "long"),
        ("AdapterName", "method: Index short", "BSTR"),
        ("AdapterKind", "method: Index short", "short"),
        ("AdapterFunctionality", "method: Index short", "long"),
        ("BusNumber", "put, get", "long"),
        ("PortRead", "method: DeviceAddress unsigned char, AddressPointer unsigned char", "unsigned char"),
        ("PortWrite", "method: DeviceAddress unsigned char, AddressPointer unsigned char, Value unsigned char",
         "none")]),
]

# The table's C types as automation names them.
AUTOMATION = {"unsigned char": "byte", "short": "Integer", "long": "Long", "float": "Single",
              "VARIANT_BOOL": "Boolean", "BSTR": "BSTR", "VARIANT": "Variant", "none": "void"}


def automation(type_name):
    return AUTOMATION.get(type_name, type_name)  # an interface keeps its name


def expected_entries(rows):
    """The type information's entries for the rows, as velacom.members gives them."""
    entries = []
    for member, accessors, type_name in rows:
        value = automation(type_name)
        if accessors == "put, get":
            entries += [(member, "put", (("value", value, False),), "void"), (member, "get", (), value)]
        elif accessors == "get, set by reference":
            entries += [(member, "get", (), value), (member, "putref", (("value", value, False),), "void")]
        elif accessors == "get":
            entries += [(member, "get", (), value)]
        else:
            parameters = []
            if ": " in accessors:
                for text in accessors.split(": ", 1)[1].split(", "):
                    words = text.split(" ")
                    in_out = words[-1] == "in-out"
                    type_words = words[1:-1] if in_out else words[1:]
                    parameters.append((words[0], automation(" ".join(type_words)), in_out))
            entries.append((member, "method", tuple(parameters), value))
    return entries


@pytest.mark.parametrize("progid, interface, rows", INTERFACES, ids=[i[0] for i in INTERFACES])
def test_every_class_shows_its_published_members(progid, interface, rows):
    with velacom.Dispatch(progid) as obj:
        assert type(obj).__name__ == interface
        listed = [(name, kind, tuple(parameters), result) for name, kind, parameters, result, _ in velacom.members(obj)]
        assert listed == expected_entries(rows)
        names = {row[0] for row in rows}
        assert names <= set(dir(obj))
        text = pydoc.render_doc(obj)
        for member in names:
            assert member in text


def test_help_gives_each_signature_from_the_type_information():
    with velacom.Dispatch("VelaCom.SMBusProtocall") as engine:
        text = pydoc.render_doc(engine)
    assert "PortWrite(DeviceAddress: byte, AddressPointer: byte in-out, Data: byte in-out)" \
           " -> (None, AddressPointer, Data)" in text
    assert "PortRead(DeviceAddress: byte, AddressPointer: byte) -> byte" in text
    assert "FrameDelay: Single (get, put)" in text


def test_values_of_every_type_go_and_come_back():
    with velacom.Dispatch("VelaCom.VelaComPort") as root:
        root.PortType = 1                                   # Integer
        assert root.PortType == 1
        printer = root.PrinterPort                          # an object, wrapped the same way
        assert type(printer).__name__ == "_PrinterPort"
        printer.DataInverted = True                         # Boolean
        assert printer.DataInverted is True
        printer.DataInverted = False
        assert printer.DataInverted is False
        assert printer.PrinterPortsDetected == 2            # byte, the default board's two ports
        engine = printer.SMBusProtocall
        engine.FrameDelay = 0.5                             # Single
        assert engine.FrameDelay == 0.5
        host = root.SMBus
        host.SMBusBaseAddress = 0xB00                       # Long
        assert host.SMBusBaseAddress == 0xB00
        assert host.PortRead(0x2E, 0x3E) == 0x41            # the chip's Company ID
    with velacom.Dispatch("VelaCom.I2CBus") as bus:
        assert bus.AdapterCount == 1                        # the host, listed as i2c-0
        assert bus.AdapterName(0) == "SMBus I801 adapter at 0b00"   # BSTR


def engine_on_first_port(root):
    """The bit-banging engine set up for the board on the first port, as the tool sets it up."""
    printer = root.PrinterPort
    printer.PortAddressIndex = 0
    engine = printer.SMBusProtocall
    engine.BitsToStayHigh = 0
    engine.RepeatedStart = True
    engine.DataInverted = False
    engine.DeviceAddress = 0x5C
    return engine


def test_in_out_arguments_come_back_with_the_result():
    with velacom.Dispatch("VelaCom.VelaComPort") as root:
        engine = engine_on_first_port(root)
        assert engine.PortAddress == 0x378
        assert engine.PortWrite(0x5C, 0x19, 0x80) == (None, 0x19, 0x80)  # Analog Output
        assert engine.PortRead(0x5C, 0x19) == 0x80
        assert engine.PortRead(0x5C, 0x3E) == 0x41                       # Company ID


def test_byte_arrays_are_bytes_both_ways():
    with velacom.Dispatch("VelaCom.VelaComPort") as root:
        printer = root.PrinterPort
        printer.PortAddressIndex = 0
        eeprom = printer.EEPROM
        eeprom.DeviceAddress = 0xA0
        eeprom.DataInverted = False
        eeprom.FrameDelay = 10                              # the memory's write cycle
        assert eeprom.BlockWrite(0x00, 0x20, 4, b"\x01\x02\xfe\xff") == (None, 4, b"\x01\x02\xfe\xff")
        assert eeprom.BlockRead(0x00, 0x20)[:5] == b"\x01\x02\xfe\xff\xff"   # erased beyond
        eeprom.WriteByte(0x00, 0x30, bytearray(b"Z")[0])
        assert eeprom.ReadByte(0x00, 0x30) == 0x5A


def test_failures_carry_the_hresult_and_the_library_text():
    with pytest.raises(velacom.ComError) as unknown:
        velacom.Dispatch("VelaCom.NoSuchClass")
    assert unknown.value.hresult == 0x800401F3              # CO_E_CLASSSTRING
    with velacom.Dispatch("VelaCom.VelaComPort") as root:
        engine = engine_on_first_port(root)
        engine.CheckForAck = True
        with pytest.raises(velacom.ComError) as nobody:
            engine.PortRead(0x90, 0x00)                     # no device at 0x90
    assert nobody.value.hresult == 0x800A0039               # CTL_E_DEVICEIOERROR
    assert "no acknowledge from the device at 48h" in nobody.value.description
    assert "PortRead" in str(nobody.value)
