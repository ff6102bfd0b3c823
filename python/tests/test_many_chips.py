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
