#!/usr/bin/env python3
"""Resident memory over 100,000 cycles of creating an object by ProgID and releasing it, and of
fetching a child object and dropping it. Run from the top of the tree after a build:

  VELA_DEVICES=virtual VELA_COM_REGISTRY=build/com-registry PYTHONPATH=build/python \\
    /usr/bin/python3 python/bench/leak_check.py [CYCLES]
"""

import gc
import sys
import time

import velacom


def resident_kib():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


def measure(name, count, make):
    for _ in range(1000):
        make()
    gc.collect()
    before, start = resident_kib(), time.monotonic()
    for i in range(count):
        make()
        if (i + 1) % (count // 4) == 0:
            gc.collect()
            print("  %-34s %7d cycles: RSS %d KiB (%+d KiB)" % (name, i + 1, resident_kib(), resident_kib() - before))
    print("  %-34s %.1f us a cycle" % ("", (time.monotonic() - start) / count * 1e6))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    root = velacom.Dispatch("VelaCom.VelaComPort")
    measure("Dispatch(ProgID) + release()", count, lambda: velacom.Dispatch("VelaCom.VelaComPort").release())
    measure("Dispatch(ProgID), dropped", count, lambda: velacom.Dispatch("VelaCom.SMBus"))
    measure("child object get + release()", count, lambda: root.PrinterPort.SMBusProtocall.release())


if __name__ == "__main__":
    main()
