"""Several chips at once: open_all() over every chip the search finds or the ones named, each chip
answering for itself, on a chamber of four (a board, the host SMBus, two chips on one bridge)."""

CHAMBER = "port 0x378 board chip; host 0xB00 chip; i2c 7 name=CH341 chip=0x2E chip=0x2F"
NAMES = ["tmx7410-parallel-378-2e", "tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2e", "tmx7410-i2c-7-2f"]


def test_open_all_opens_every_chip_found_each_answering_for_itself(python_process):
    process, _ = python_process(
        "import tmx7410\n"
        "with tmx7410.open_all() as chips:\n"
        "    print(*[c.name for c in chips])\n"
        "    for i, c in enumerate(chips):\n"
        "        c.write('int-temp-high', 60 + i, celsius=True)\n"
        "print(all(c._session.closed for c in chips))\n"
        "with tmx7410.open_all() as chips:\n"
        "    print(*[c.read('int-temp-high', celsius=True) for c in chips])\n"
        "print(*[f.name for f in tmx7410.detect()])\n", board=CHAMBER, traced=False)
    assert process.returncode == 0, process.stderr
    assert process.stdout.splitlines() == [" ".join(NAMES), "True", "60 61 62 63", " ".join(NAMES)]


# (the links given, the chips' names opened, in order)
LINKS = [
    ('["tmx7410-i2c-7-*"]', ["tmx7410-i2c-7-2e", "tmx7410-i2c-7-2f"]),
    ('["TMX7410-I2C-7-2F", "tmx7410-smbus-*"]', ["tmx7410-i2c-7-2f", "tmx7410-smbus-b00-2e"]),
    ('[{"port": 0x378}, {"bus": 7, "address": 0x2F}]', ["tmx7410-parallel-378-2e", "tmx7410-i2c-7-2f"]),
    ("tmx7410.detect()[1:3]", ["tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2e"]),
    ("[]", []),
]

# (the call, the exception, a part of its message)
REFUSALS = [
    ('tmx7410.open_all(["tmx7410-i2c-9-2e"])', "NotFound",
     "no TMX7410 named tmx7410-i2c-9-2e found; found " + ", ".join(NAMES) + " (tmx7410.detect() gives their names)"),
    ('tmx7410.open_all(["i2c 7"])', "UsageError", "name= 'i2c 7' is no chip's name such as tmx7410-i2c-7-2e"),
    ('tmx7410.open_all("tmx7410-i2c-7-2e")', "TypeError", "a list of links, not one str"),
    ("tmx7410.open_all([42])", "TypeError", "not int"),
    ('tmx7410.open(name="tmx7410-i2c-7-*")', "UsageError",
     "tmx7410-i2c-7-* names 2 chips (tmx7410-i2c-7-2e, tmx7410-i2c-7-2f)"),
    ('tmx7410.open(name="tmx7410-i2c-7-2e", bus=7)', "UsageError", "drop bus="),
]


def test_open_all_takes_names_finds_and_keywords(python_process):
    code = "import tmx7410\n"
    for links, _ in LINKS:
        code += "print(*[c.name for c in tmx7410.open_all(%s)])\n" % links
    code += "print(tmx7410.open(name='tmx7410-i2c-7-2f').name)\n"
    for call, _, _ in REFUSALS:
        code += ("try:\n    %s\n    print('no exception')\nexcept Exception as e:\n"
                 "    print(type(e).__name__, str(e).replace(chr(10), ' '))\n") % call
    process, _ = python_process(code, board=CHAMBER, traced=False)
    assert process.returncode == 0, process.stderr
    lines = process.stdout.splitlines()
    assert lines[:len(LINKS) + 1] == [" ".join(names) for _, names in LINKS] + ["tmx7410-i2c-7-2f"]
    for line, (call, exception, message) in zip(lines[len(LINKS) + 1:], REFUSALS):
        assert line.startswith(exception + " ") and message in line, (call, line)


# Buses that take the real ones' time: two chips on a board, the host SMBus, two on a bridge at
# 1 ms a transfer.
TIMED = ("port 0x378 board chip chip=0x5E time=1us; host 0xB00 chip time=0.4ms; "
         "i2c 7 name=CH341 chip=0x2E chip=0x2F time=1ms")
TIMED_NAMES = ["tmx7410-parallel-378-2e", "tmx7410-parallel-378-2f", "tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2e",
               "tmx7410-i2c-7-2f"]

# Each chip its own Int. Temp. High (60 + i) and fan drive (10 * (i + 1)); two threads on each
# two-chip bus write Ext. Temp. Low and read it back (Mismatch if another chip's answer came back)
# and read Int. Temp. High, while a watch of all five runs. Any value of another chip, on the
# wire or in a row, shows.
HAMMER_AND_WATCH = r"""
import threading, tmx7410
chips = tmx7410.open_all()
print(*[c.name for c in chips])
for i, c in enumerate(chips):
    c.write("int-temp-high", 60 + i, celsius=True)
    c.write("analog-output", 10 * (i + 1))
own_limit = {c.name: 60 + i for i, c in enumerate(chips)}
own_fan = {c.name: 10 * (i + 1) for i, c in enumerate(chips)}
problems = []

def hammer(chip, parity):
    try:
        for k in range(150):
            chip.write("ext-temp-low", (2 * k + parity) % 128)
            limit = chip.read("int-temp-high", celsius=True)
            if limit != own_limit[chip.name]:
                problems.append("%s read %d" % (chip.name, limit))
    except Exception as e:
        problems.append("%s: %s: %s" % (chip.name, type(e).__name__, e))

threads = [threading.Thread(target=hammer, args=(c, i % 2)) for i, c in enumerate(chips) if c.name != "tmx7410-smbus-b00-2e"]
for t in threads:
    t.start()
rows = {c.name: [] for c in chips}
try:
    for row in tmx7410.watch(chips, interval=0, count=25):
        rows[row.chip].append(row)
except Exception as e:
    problems.append("watch: %s: %s" % (type(e).__name__, e))
for t in threads:
    t.join()
for name, own in rows.items():
    for row in own:
        if row.status != "ok" or row.fan_drive != own_fan[name]:
            problems.append("%s: a row of %s" % (name, row))
    if [r.time for r in own] != sorted(r.time for r in own):
        problems.append("%s: rows out of order" % name)
print(*[len(rows[c.name]) for c in chips])
print(problems[:5])
"""


def test_threads_and_a_watch_on_real_bus_timing_never_mix_chips(python_process):
    process, _ = python_process(HAMMER_AND_WATCH, board=TIMED, traced=False)
    assert process.returncode == 0, process.stderr
    assert process.stdout.splitlines() == [" ".join(TIMED_NAMES), "25 25 25 25 25", "[]"]


def test_watch_of_several_chips_and_of_one(python_process):
    process, _ = python_process(
        "import tmx7410\n"
        "chips = tmx7410.open_all(['tmx7410-i2c-7-*', 'tmx7410-smbus-*'])\n"
        "for i, c in enumerate(chips):\n"
        "    c.write('analog-output', 100 + i)\n"
        "rows = list(tmx7410.watch(chips, interval=0.01, count=3))\n"
        "print(sorted((r.chip, r.fan_drive, r.status) for r in rows))\n"
        "one = list(chips[0].watch(interval=0, count=2))\n"
        "print([(r.chip, r.fan_drive) for r in one])\n"
        "print(list(tmx7410.watch(chips, count=0)), list(tmx7410.watch([], count=5)))\n"
        "for call in (lambda: tmx7410.watch(chips[0]), lambda: tmx7410.watch([1]), lambda: tmx7410.watch(chips, interval=-1)):\n"
        "    try:\n"
        "        call()\n"
        "    except Exception as e:\n"
        "        print(type(e).__name__)\n"
        "chips.close()\n"
        "try:\n"
        "    tmx7410.watch(chips)\n"
        "except tmx7410.Closed:\n"
        "    print('Closed')\n", board=CHAMBER, traced=False)
    assert process.returncode == 0, process.stderr
    # In the order the links were given: the bridge's two, then the host's.
    expected = sorted([(n, 100 + i, "ok") for i, n in enumerate(["tmx7410-i2c-7-2e", "tmx7410-i2c-7-2f",
                                                               "tmx7410-smbus-b00-2e"])] * 3)
    assert process.stdout.splitlines() == [
        str(expected), "[('tmx7410-i2c-7-2e', 100), ('tmx7410-i2c-7-2e', 100)]", "[] []",
        "TypeError", "TypeError", "UsageError", "Closed"]
