"""The TMX7410 thermal monitor from Python, through the evaluation software's own library and
core: chip object, device search, register map, dump format (the same code as the program and
the tmx7410 tool, which this package does not run).

    import tmx7410
    print(tmx7410.detect())                      # every chip the device search finds
    with tmx7410.open(port=0x378) as chip:       # or smbus=True, bus=7, name=..., or the first found
        chip.write("ext-temp-high", 90, celsius=True)
        print(chip.read("internal-temp", celsius=True), chip.temperatures())
        for row in chip.watch(interval=0.5, count=10):
            print(row.internal_c, row.external_c, row.status)
    with tmx7410.open_all() as chips:            # every chip found, or open_all(["tmx7410-i2c-7-*"])
        for row in tmx7410.watch(chips, interval=1, count=60):
            print(row.chip, row.internal_c, row.external_c, row.status)

Registers go by name as the tool takes them ("ext-temp-high", "Ext. Temp. High") or by address
("0x37"). The platform's settings apply as for the tool (VELA_DEVICES=virtual for the virtual
board, VELA_COM_REGISTRY for the library's registration); with no link given, open() takes the
TMX7410_* variables as the tool does, and else the first chip found.

Chip objects may be used from several threads: each call waits for the chip's bus, so one
transaction at a time goes over each bus and different buses work in parallel.

Every failure raises a subclass of tmx7410.Error naming what failed and what to try: UsageError
(also a ValueError: unknown register, value out of range, read-only register, a byte that reads
below zero written to a temperature register without raw=True, a dict that is no dump; nothing
reached the bus; SettingError, one of them, for a platform setting or the shared virtual board's
folder or file that cannot be used), NotFound (no TMX7410 where asked, or none at all), NoAnswer
(the chip did not answer a transfer), LinkError (the library or a device failed), Mismatch (the
chip holds another value than the one written), Closed (the chip was closed).
"""

import datetime
import json
from typing import NamedTuple, Optional

__all__ = ["Error", "UsageError", "NotFound", "NoAnswer", "LinkError", "SettingError", "Mismatch", "Closed",
           "Find", "Row", "Chip", "Chips", "detect", "open", "open_all", "watch"]


class Error(Exception):
    """Anything tmx7410 could not do; the message names what failed and what to try."""


class UsageError(Error, ValueError):
    """A bad register name, value or option; nothing reached the bus."""


class SettingError(UsageError):
    """A platform setting (VELA_DEVICES, VELA_VIRTUAL_BOARD, ...) is malformed, or the virtual
    board's shared folder or file cannot be used (the tool ends with 2 for it); the message names
    the variable and what to do."""


class NotFound(Error):
    """No TMX7410 where the link points, or none found by the search."""


class LinkError(Error):
    """The library, the port or the adapter failed (busy port, no permission, not registered)."""


class NoAnswer(LinkError):
    """The chip did not answer a transfer: its cable, power or address."""


class Mismatch(Error):
    """The chip holds another value than the one written."""


class Closed(Error):
    """A call on a chip that was closed."""


from . import _tmx7410  # noqa: E402  (its failures are raised as the classes above)


class Find(NamedTuple):
    """One chip the device search found. ``str()`` gives the line ``tmx7410 detect`` prints:
    "parallel 0x378 normal 0x2E 0x20", "smbus 0xB00 - 0x2E 0x20", "i2c 7 - 0x2E 0x20"; so does
    ``line``."""

    medium: str              # "parallel", "smbus" or "i2c"
    port: Optional[int]      # the parallel port's or the host SMBus's base address
    polarity: Optional[str]  # parallel port: "normal" or "inverted"
    bus: Optional[int]       # i2c: the adapter's number (/dev/i2c-N)
    address: int             # 7-bit
    revision: int            # the Revision register
    description: str         # "printer port 0x378 (normal polarity), address 0x2E"
    line: str                # "parallel 0x378 normal 0x2E 0x20"
    name: str                # "tmx7410-parallel-378-2e", as ``tmx7410 sensors`` names the chip

    def __str__(self):
        return self.line

    def __repr__(self):
        return "Find(%r)" % str(self)

    def open(self):
        """Opens this chip (see tmx7410.open)."""
        if self.medium == "parallel":
            return open(port=self.port, inverted=self.polarity == "inverted", address=self.address)
        if self.medium == "smbus":
            return open(smbus=True, base=self.port, address=self.address)
        return open(bus=self.bus, address=self.address)


class Finds(list):
    """The chips found, in the tool's order; ``searched`` says where the search looked and
    ``causes`` why a medium searched found nothing."""

    searched = ()
    causes = ()


def detect(parallel=False, smbus=False, i2c=False):
    """Runs the device search (over every medium unless some are named) and gives the chips
    found as a list of Find, as ``tmx7410 detect`` lists them; an empty list when there is none
    (its ``causes`` say why)."""
    finds, places, causes = _tmx7410.detect(bool(parallel), bool(smbus), bool(i2c))
    result = Finds(Find(**f) for f in finds)
    result.searched, result.causes = tuple(places), tuple(causes)
    return result


def _number(name, value):
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError("%s takes an int, not %s" % (name, type(value).__name__))
    if value < 0:
        raise UsageError("%s=%d is negative" % (name, value))
    if value > 0xFFFFFFFF:
        raise UsageError("%s=0x%X is far out of range" % (name, value))
    return value


def open(port=None, *, inverted=False, smbus=False, base=None, bus=None, address=None, name=None):
    """Opens one chip and gives a Chip. ``port=0x378``: the board on that parallel port
    (``inverted=True`` for a board with inverted data lines); ``smbus=True``: the chip on the
    host SMBus (``base=`` its controller's base address); ``bus=7`` (or "/dev/i2c-7", or the
    adapter's name): the chip on that I2C adapter; ``address``: its 7-bit address (0x2E; alone,
    the first chip found there); ``name="tmx7410-i2c-7-2f"``: the chip the search finds by that
    name (Find.name, Chip.name). With none of them: the TMX7410_* variables as the tool reads
    them, else the first chip found. NotFound when no TMX7410 answers there; UsageError for
    settings that contradict."""
    if bus is not None and (isinstance(bus, bool) or not isinstance(bus, (int, str))):
        raise TypeError("bus takes a number or a name, not %s" % type(bus).__name__)
    if name is not None and not isinstance(name, str):
        raise TypeError("name takes a chip's name such as 'tmx7410-i2c-7-2e', not %s" % type(name).__name__)
    return Chip(_tmx7410.ChipSession(
        port=None if port is None else _number("port", port),
        inverted=bool(inverted) if port is not None or inverted else None,
        smbus=bool(smbus),
        base=None if base is None else _number("base", base),
        bus=None if bus is None else str(bus),
        address=None if address is None else _number("address", address),
        name=name))


class Chips(list):
    """The chips open_all() opened, a list of Chip; ``with`` closes them all, as close() does."""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        for chip in self:
            chip.close()


def _opened(link, base):
    if isinstance(link, str):
        return [Chip(session) for session in _tmx7410.open_chips([link], base)]
    if isinstance(link, Find):
        return [link.open()]
    if isinstance(link, dict):
        return [open(**link)]
    raise TypeError("open_all takes chips' names ('tmx7410-i2c-7-2e'), Finds from detect() or dicts of "
                    "open()'s keywords, not %s" % type(link).__name__)


def open_all(links=None, *, base=None):
    """Opens several chips and gives them as Chips (a list of Chip; ``with`` closes them all).
    Without ``links``: every chip the search finds, in the order detect() lists them. Else a list
    of chips' names as ``tmx7410 sensors`` prints them ("tmx7410-i2c-7-2e"; * stands for any
    part: "tmx7410-i2c-7-*"), Finds from detect(), or dicts of open()'s keywords ({"port":
    0x378}, {"bus": 7, "address": 0x2F}), each opened in turn. ``base``: the host SMBus
    controller's base address for the search. Each chip is on a link of its own and may be used
    from a thread of its own. NotFound, naming the chips found, when a name matches none; what
    was opened before a failure is closed again."""
    if base is not None:
        base = _number("base", base)
    if links is None:
        return Chips(Chip(session) for session in _tmx7410.open_chips([], base))
    if isinstance(links, (str, dict, Find)):
        raise TypeError("open_all takes a list of links, not one %s: open_all([...])" % type(links).__name__)
    chips = Chips()
    try:
        for link in links:
            chips.extend(_opened(link, base))
    except BaseException:
        chips.close()
        raise
    return chips


class Row(NamedTuple):
    """One reading of watch(): the columns of ``tmx7410 watch``'s CSV, and the chip's name. On a
    tick the chip did not answer, status is "no answer" and the values are None."""

    time: datetime.datetime  # UTC, when the reading began
    internal_c: Optional[int]
    external_c: Optional[int]
    fan_drive: Optional[int]
    interrupt_status: Optional[int]
    status: str              # "ok" or "no answer"
    chip: Optional[str] = None  # the chip's name, as Chip.name gives it: "tmx7410-i2c-7-2e"


def _watch_settings(interval, count):
    longest = _tmx7410.MAX_WATCH_INTERVAL
    if isinstance(interval, bool) or not isinstance(interval, (int, float)) or not 0 <= interval <= longest:
        raise UsageError("interval takes seconds from 0 to %g (a day), not %r" % (longest, interval))
    if count is not None and (isinstance(count, bool) or not isinstance(count, int) or count < 0):
        raise UsageError("count takes a whole number, 0 or more, or None, not %r" % (count,))
    return float(interval), count


def watch(chips, interval=1.0, count=None):
    """Yields a Row for every reading of CHIPS (a list of Chip, as open_all() gives them), each
    chip read every ``interval`` seconds or as fast as its bus allows when that is slower,
    ``count`` rows per chip (or until the loop stops), in the order they were read; ``row.chip``
    names the chip. Chips on different buses are read in parallel, those on one bus in turn; a
    chip that does not answer gives rows with status "no answer" and the others go on, as
    ``tmx7410 watch --all`` does. UsageError for an interval that is not 0 to 86400 seconds (a
    day) or a count that is not a whole number, 0 or more."""
    interval, count = _watch_settings(interval, count)
    if isinstance(chips, Chip):
        raise TypeError("watch takes a list of chips, not one Chip: watch([chip]) or chip.watch()")
    chips = list(chips)
    for chip in chips:
        if not isinstance(chip, Chip):
            raise TypeError("watch takes Chip objects, not %s" % type(chip).__name__)
    names = [chip.name for chip in chips]
    return _rows([chip._session for chip in chips], names, interval, count)


def _rows(sessions, names, interval, count):
    session = _tmx7410.Watch(sessions, interval, count)
    try:
        while not session.done():
            for index, ms, *values in session.take(0.05):
                time_read = datetime.datetime.fromtimestamp(ms / 1000, datetime.timezone.utc)
                yield Row(time_read, *values, chip=names[index])
    finally:
        session.stop()


def _register(name):
    if isinstance(name, int) and not isinstance(name, bool):
        return "0x%X" % name if 0 <= name <= 0xFF else str(name)
    if not isinstance(name, str):
        raise TypeError("a register is named by str (\"ext-temp-high\", \"0x37\") or int, not %s"
                        % type(name).__name__)
    return name


class Chip:
    """One TMX7410, opened by tmx7410.open(). Close it with close() or a ``with`` block."""

    def __init__(self, session):
        self._session = session

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __repr__(self):
        if self._session.closed:
            return "<tmx7410.Chip (closed)>"
        return "<tmx7410.Chip on %s>" % self._session.description()

    def close(self):
        """Gives the link up; any later call raises Closed."""
        self._session.close()

    @property
    def link(self):
        """Where the chip is: "printer port 0x378 (normal polarity), address 0x2E"."""
        return self._session.description()

    @property
    def name(self):
        """The chip's name as ``tmx7410 sensors`` gives it: "tmx7410-parallel-378-2e"."""
        return self._session.name()

    def read(self, register, celsius=False):
        """The register's value: a byte, or with ``celsius=True`` (the measured temperatures and
        their limits) whole degrees. UsageError for an unknown register, NoAnswer when the chip
        does not answer."""
        return self._session.read(_register(register), bool(celsius))

    def write(self, register, value, celsius=False, raw=False):
        """Writes a byte (0 to 255), or whole degrees (-128 to 127) with ``celsius=True``, and
        reads it back: Mismatch when the chip holds another value. UsageError, before anything
        reaches the bus, for a read-only register or a value out of range, and for a byte of
        0x80 or more to a temperature register, which the chip reads as below zero (200 is
        -56 degrees), unless ``raw=True`` says that byte is meant."""
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError("write takes an int value, not %s" % type(value).__name__)
        self._session.write(_register(register), value, bool(celsius), bool(raw))

    def temperatures(self):
        """Both measured temperatures in whole degrees: {"internal": 28, "external": 54}."""
        internal, external = self._session.temperatures()
        return {"internal": internal, "external": external}

    def dump(self):
        """Every register of the map, as ``tmx7410 dump --json`` writes it, as a dict:
        {"chip": "TMX7410", "registers": [{"address": 0, "key": ..., "name": ...,
        "access": ..., "value": 85, "bits": [...], "celsius": ...}, ...]} (load() also takes
        the values as "0x55" strings, as older dumps hold them). NoAnswer when the chip does
        not answer."""
        return json.loads(self._session.dump())

    def load(self, dump):
        """Writes the writable registers of DUMP (a dict as dump() gives) back as ``tmx7410
        load`` does: every row checked first, limits first and Configuration (START) last, each
        read back; gives the (key, value) pairs written, in that order.
        UsageError, naming the key or the row, for a dump that is not a TMX7410's (nothing
        written); Mismatch when the chip holds another value than one written."""
        if not isinstance(dump, dict):
            raise TypeError("load takes a dict as dump() gives, not %s" % type(dump).__name__)
        try:
            text = json.dumps(dump, allow_nan=False)  # the core reads the dump's JSON, as the tool's
        except ValueError as error:
            raise UsageError("load: the dump holds what JSON cannot (%s); give a dump as Chip.dump() "
                             "gives it" % error) from None
        return self._session.load(text)

    def watch(self, interval=1.0, count=None):
        """Yields a Row every ``interval`` seconds (``count`` rows, or until the loop stops):
        both temperatures, the fan drive and the interrupt status, as ``tmx7410 watch`` does. A
        tick the chip does not answer gives a row with status "no answer" and goes on. UsageError
        for an interval that is not 0 to 86400 seconds (a day) or a count that is not a whole
        number, 0 or more. tmx7410.watch() watches several chips at once."""
        return watch([self], interval, count)
