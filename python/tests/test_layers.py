"""The tmx7410 package stands on the core the program and the tool share, never on the tool:
no source of python/ includes the tool's headers, and the extension holds none of its code."""

import pathlib
import re
import subprocess

import tmx7410

PACKAGES = pathlib.Path(__file__).resolve().parent.parent


def test_no_source_includes_the_tool():
    sources = [p for folder in ("tmx7410", "velacom") for p in (PACKAGES / folder).rglob("*")
               if p.suffix in (".cpp", ".h", ".py", ".txt")] + [PACKAGES / "CMakeLists.txt"]
    assert any(p.name == "chip_session.cpp" for p in sources)
    offenders = [str(p) for p in sources if re.search(r'#include\s+"cli/|evalapp_cli|cli::', p.read_text())]
    assert offenders == []


def test_the_extension_holds_no_code_of_the_tool():
    symbols = subprocess.run(["nm", "-C", tmx7410._tmx7410.__file__], capture_output=True, text=True, check=True).stdout
    assert "evalapp::chip::connect(" in symbols  # the core is there
    assert "evalapp::cli::" not in symbols
