"""Reference counting: objects made and dropped over and over leave resident memory flat. The
bound is generous (a leak of 40 bytes a cycle would pass it over 100,000 cycles); the figures
for 100,000 whole objects made by ProgID come from python/bench/leak_check.py."""

import gc

import velacom


def resident_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def cycles(count, make):
    for _ in range(count):
        make()
    gc.collect()


def test_objects_made_and_released_leave_memory_flat():
    root = velacom.Dispatch("VelaCom.VelaComPort")
    children = lambda: root.PrinterPort.SMBusProtocall.release()          # noqa: E731
    created = lambda: velacom.Dispatch("VelaCom.SMBus").release()         # noqa: E731
    dropped = lambda: velacom.Dispatch("VelaCom.I2CBus").AdapterCount     # noqa: E731  (released by Python)
    for make in (children, created, dropped):
        cycles(1000, make)  # settles caches and allocator pools
    before = resident_kib()
    cycles(100_000, children)
    cycles(2_000, created)
    cycles(2_000, dropped)
    assert resident_kib() - before < 4096
