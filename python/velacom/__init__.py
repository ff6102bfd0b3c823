"""Objects of the VelaCom library from Python, by late binding.

``velacom.Dispatch("VelaCom.VelaComPort")`` creates the class registered under a ProgID and gives
an object whose properties and methods are those its type information describes, by name::

    import velacom
    with velacom.Dispatch("VelaCom.VelaComPort") as port:
        port.PortType = 1
        host = port.SMBus                 # an object: wrapped the same way
        print(host.PortRead(0x2E, 0x3E))  # arguments converted as the type information says

Values: byte is an int 0..255, Integer -32768..32767, Long a signed 32-bit int, Single a float,
Boolean True or False, BSTR a str, a Variant any of None, bool, int, float, str or bytes (a SAFEARRAY
of bytes, given back as bytes), an object a velacom object or None. A value of another type raises
TypeError, one out of range OverflowError, before anything reaches the object. A method with
in-out parameters returns a tuple: its result (None when it has none), then each in-out value.

A member that fails raises ComError with the HRESULT and the library's description. The
reference is given up when the Python object goes, at release() or at the end of a ``with``
block; a call after that raises ValueError.
"""

import inspect
import keyword

from . import _velacom

__all__ = ["ComError", "Dispatch", "DispatchObject", "members"]


class ComError(Exception):
    """A COM call failed: ``hresult`` (an int, e.g. 0x800A0039), ``description`` (the library's
    own text, possibly empty) and ``call`` (which member or step)."""

    def __init__(self, message, hresult, description="", call=""):
        super().__init__(message)
        self.hresult = hresult & 0xFFFFFFFF
        self.description = description
        self.call = call


def Dispatch(progid):
    """A new object of the class registered under PROGID (for example "VelaCom.VelaComPort"),
    called by name through its type information. ComError when the class is not registered or
    its server does not load, and when a platform setting the library reads as it starts cannot
    be used (hresult 0x8007000A, the description naming the variable); the message says which
    and why."""
    if not isinstance(progid, str):
        raise TypeError("Dispatch takes a ProgID as str, not " + type(progid).__name__)
    return _wrap(_velacom.Object.create(progid))


class DispatchObject:
    """Base of every late-bound object; each interface gets a subclass of its own whose
    attributes are the interface's members (see help() on an object)."""

    __slots__ = ("_core",)

    def __init__(self, core):
        object.__setattr__(self, "_core", core)

    def release(self):
        """Gives up the reference now; any later call on this object raises ValueError."""
        self._core.release()

    @property
    def released(self):
        """Whether release() was called."""
        return self._core.released

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()
        return False

    def __eq__(self, other):
        if not isinstance(other, DispatchObject):
            return NotImplemented
        return self._core.identity() == other._core.identity()

    def __hash__(self):
        return hash(self._core.identity())

    def __repr__(self):
        state = " (released)" if self._core.released else ""
        return "<velacom object %s%s>" % (self._core.interface_name, state)

    def __setattr__(self, name, value):
        # Only the members' properties can be set: a misspelt one is an error, not a new attribute.
        attribute = getattr(type(self), name, None)
        if isinstance(attribute, property) and attribute.fset is not None:
            attribute.fset(self, value)
        else:
            raise AttributeError("%s has no property %s that can be set" % (self._core.interface_name, name))


def members(obj):
    """The members of OBJ's interface as its type information describes them: a list of
    (name, kind, ((parameter, type, in_out), ...), result type, hidden), kind being "method",
    "get", "put" or "putref", in the order of the type information."""
    return obj._core.members()


_classes = {}


def _wrap(value):
    if isinstance(value, _velacom.Object):
        return _class_of(value)(value)
    if isinstance(value, tuple):
        return tuple(_wrap(v) for v in value)
    return value


def _unwrap(value):
    return value._core if isinstance(value, DispatchObject) else value


def _type_text(parameter_type, in_out):
    return parameter_type + (" in-out" if in_out else "")


def _signature_text(name, parameters, result):
    text = "%s(%s)" % (name, ", ".join("%s: %s" % (p, _type_text(t, o)) for p, t, o in parameters))
    outs = [p for p, _, o in parameters if o]
    if outs:
        return text + " -> (%s, %s)" % (result if result != "void" else "None", ", ".join(outs))
    return text + ("" if result == "void" else " -> " + result)


def _python_name(name):
    return name + "_" if keyword.iskeyword(name) else name


def _method(index, name, parameters, result, interface):
    signature = inspect.Signature(
        [inspect.Parameter("self", inspect.Parameter.POSITIONAL_ONLY)]
        + [inspect.Parameter(_python_name(p), inspect.Parameter.POSITIONAL_OR_KEYWORD) for p, _, _ in parameters])

    def call(self, *args, **kwargs):
        bound = signature.bind(self, *args, **kwargs)  # TypeError for a missing or extra argument
        values = [_unwrap(bound.arguments[_python_name(p)]) for p, _, _ in parameters]
        return _wrap(self._core.call(index, values))

    call.__name__ = call.__qualname__ = name
    call.__signature__ = signature
    call.__doc__ = "%s\n\nMethod of %s, from its type information." % (_signature_text(name, parameters, result),
                                                                      interface)
    return call


def _property(name, accessors, interface):
    get, put = accessors.get("get"), accessors.get("put") or accessors.get("putref")
    value_type = get[2] if get else put[1][0][1]

    def fget(self):
        return _wrap(self._core.call(get[0], ()))

    def fset(self, value):
        self._core.call(put[0], (_unwrap(value),))

    kinds = [k for k in ("get", "put", "putref") if k in accessors]
    doc = "%s: %s (%s)\n\nProperty of %s, from its type information." % (name, value_type, ", ".join(kinds),
                                                                        interface)
    return property(fget if get else None, fset if put else None, doc=doc)


def _class_of(core):
    key = core.interface_id
    if key in _classes:
        return _classes[key]
    interface = core.interface_name
    namespace = {"__slots__": (), "__module__": __name__}
    grouped = {}
    lines = []
    for index, (name, kind, parameters, result, hidden) in enumerate(core.members()):
        grouped.setdefault(name, {})[kind] = (index, parameters, result)
    for name, accessors in grouped.items():
        if "method" in accessors:
            index, parameters, result = accessors["method"]
            namespace[_python_name(name)] = _method(index, name, parameters, result, interface)
            lines.append("  " + _signature_text(name, parameters, result))
        else:
            namespace[_python_name(name)] = _property(name, accessors, interface)
            lines.append("  " + namespace[_python_name(name)].__doc__.split("\n")[0])
    namespace["__doc__"] = "%s %s, by late binding. Members:\n\n%s" % (interface, key, "\n".join(lines))
    cls = type(interface, (DispatchObject,), namespace)
    _classes[key] = cls
    return cls
