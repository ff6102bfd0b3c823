# The README's example, as written there ("From Python").
import tmx7410


def test_alarm_when_the_external_channel_runs_hot():
    with tmx7410.open(port=0x378) as chip:
        chip.write("ext-temp-high", 40, celsius=True)   # the limit under test
        chip.write("ext-temp-low", 10, celsius=True)
        chip.write("analog-output", 0)                  # fan off: the heat source warms the diode
        chip.write("configuration", chip.read("configuration") | 0x80)  # START monitoring
        assert chip.temperatures()["external"] > 40
        assert chip.read("interrupt-status") & 0x20     # Ext. Temp. Error
