"""The library's delays as a client reaching it by late binding stores and reads them: the
FrameDelay of the bit-banging engine and of the host adapter is kept between 0 and 1e10, the
engine's Delay as given; the EEPROM driver keeps what it is given, whatever the unit."""

import pytest
import velacom


def engine(root):
    return root.PrinterPort.SMBusProtocall


def host(root):
    return root.SMBus


def eeprom(root):
    return root.PrinterPort.EEPROM


CASES = [
    (engine, "FrameDelay", [(2e10, 1e10), (-1, 0.0), (0.5, 0.5), (1e10, 1e10)]),
    (engine, "Delay", [(-3, -3.0), (2e10, 2e10), (0.5, 0.5)]),
    (host, "FrameDelay", [(2e10, 1e10), (-1, 0.0), (0.5, 0.5)]),
    (eeprom, "FrameDelay", [(2e10, 2e10), (-1, -1.0), (0.5, 0.5)]),
    (eeprom, "Delay", [(-2, -2), (32767, 32767), (-32768, -32768)]),
]


@pytest.mark.parametrize("relative", [False, True])
@pytest.mark.parametrize("owner, name, puts", CASES, ids=["%s.%s" % (c[0].__name__, c[1]) for c in CASES])
def test_delays_read_back_as_stored(owner, name, puts, relative):
    with velacom.Dispatch("VelaCom.VelaComPort") as root:
        engine(root).RelativeDelayOn = relative   # the host adapter counts seconds only
        eeprom(root).RelativeDelayOn = relative
        target = owner(root)
        for put, stored in puts:
            setattr(target, name, put)
            assert getattr(target, name) == stored, "put %r" % put
        setattr(target, name, 0)


def test_relative_delay_on_turns_off_whatever_the_counts():
    with velacom.Dispatch("VelaCom.VelaComPort") as root:
        for owner in (engine, eeprom):
            target = owner(root)
            target.RelativeDelayOn = True
            target.FrameDelay = 2e10
            target.RelativeDelayOn = False   # the count becomes seconds: a wait of centuries, as asked
            assert target.RelativeDelayOn is False
            assert target.FrameDelay == (1e10 if owner is engine else 2e10)
            target.FrameDelay = 0
