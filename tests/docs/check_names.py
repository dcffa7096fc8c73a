#!/usr/bin/env python3
"""Checks that every name a document puts in backticks still exists in the code.

  check_names.py ROOT DOCUMENT                      every name resolves, or exit status 1
  check_names.py --expect-unresolved ROOT DOCUMENT  no name resolves (the checker's own test)

What a backticked text is taken for (statements, commands with blanks,
options, Chinese captions and fenced blocks are no names and are left alone):
  - a path: it holds "/" or ends in a file extension. Relative to ROOT; a bare
    file name may live in any folder; a trailing "/" asks for a folder. Build
    folders and absolute paths are left alone.
  - a test: Suite.Name, written TEST*(Suite, Name) under tests/.
  - a function: name() or Scope::name(). A member of a type must be declared in
    the file that declares the type or defined as Type::name( anywhere; other
    functions must be written "name(" in the code, tests or CMake files (test
    helpers and CMake functions count).
  - a type: a name starting with a capital letter (Scope::Type allowed),
    declared as a class, struct, enum or alias under src/ or apps/. Qt's own
    classes (QWidget...) are left alone.
  - a member of a type (Type::member): a word of the file declaring the type.
  - any other identifier (a constant, a control's object name, a test program,
    a CMake variable, a program): a whole word in the code, tests, benchmarks,
    fuzz targets, scripts or CMake files.
Scopes (Type:: or namespace::) must exist too.

The table under the heading "Control names" maps a control's object name (first
column) to the member holding it (second column, Type::member): the member must
be declared with its type, and a line in the folder of that type's declaration
must give the member (`member = ...` or `member->...`) and write the object name
as a string literal (where the control is made). A row naming a type alone asks for the literal in that folder.
"""
import os
import re
import sys

EXTENSIONS = {"h", "cpp", "py", "sh", "md", "txt", "cmake", "xls", "xlsx", "xlsm", "dict", "supp", "desktop",
              "svg", "in", "json"}
CODE_DIRS = ("src", "apps")
WORD_DIRS = ("src", "apps", "tests", "bench", "fuzz", "scripts", "cmake", "examples", "packaging")
BINARY_SUFFIXES = (".xls", ".xlsx", ".xlsm", ".png", ".svg")

IDENT = r"[A-Za-z_][A-Za-z0-9_]*"
TEST_RE = re.compile(rf"^({IDENT})\.({IDENT})$")
FUNCTION_RE = re.compile(rf"^((?:{IDENT}::)*)(~?{IDENT})\(\)$")
NAME_RE = re.compile(rf"^((?:{IDENT}::)*)({IDENT}(?:-[A-Za-z0-9_]+)*)$")


def walk(root, top):
    """The files under `top`, without build output and without this check and its fixture."""
    own = os.path.dirname(os.path.abspath(__file__))
    for folder, subfolders, names in os.walk(os.path.join(root, top)):
        subfolders[:] = [d for d in subfolders if not d.startswith((".", "build")) and d != "out"]
        for name in names:
            if os.path.abspath(folder) != own or name == "CMakeLists.txt":
                yield folder, name


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


WORD = re.compile(r"\w+")
HYPHENATED = re.compile(r"\w+(?:-\w+)+")
CALL = re.compile(r"(?<![\w~])(~?\w+)\s*\(")
QUALIFIED = re.compile(r"(\w+)::(~?\w+)")
TYPE_DECLARATION = re.compile(rf"\b(?:class|struct|enum\s+class|enum\s+struct|enum|union)\s+({IDENT})\b(?!\s*;)"
                              rf"|\busing\s+({IDENT})\s*=")
NAMESPACE = re.compile(rf"\bnamespace\s+((?:{IDENT}::)*{IDENT})")
ASSIGNED = re.compile(r"^\s*(\w+)\s*(?:=|->)")
LITERAL = re.compile(rf'"({IDENT})"')
TEST_DECLARATION = re.compile(r"\bTEST\w*\(\s*(\w+)\s*,\s*(\w+)\s*\)")


def words_of(text):
    return set(WORD.findall(text)) | set(HYPHENATED.findall(text))


class Code:
    """The names the code, tests and build files hold, indexed once."""

    def __init__(self, root):
        self.root = root
        self.types = {}  # type name -> the words and calls of each file declaring it
        self.namespaces = set()
        self.qualified = set()  # (Scope, name) pairs written Scope::name
        self.type_folders = {}  # type name -> the folders of the files declaring it
        self.literals = {}  # folder -> the identifiers written as string literals there
        self.literal_lines = {}  # folder -> (literals, member set) of each line with a literal
        for top in CODE_DIRS:
            for folder, name in walk(root, top):
                if not name.endswith((".h", ".cpp")):
                    continue
                text = read(os.path.join(folder, name))
                declared = {a or b for a, b in TYPE_DECLARATION.findall(text)}
                self.literals.setdefault(folder, set()).update(LITERAL.findall(text))
                for line in logical_lines(text):
                    found = LITERAL.findall(line)
                    if found:
                        target = ASSIGNED.match(line)
                        self.literal_lines.setdefault(folder, []).append((set(found), target and target.group(1)))
                for t in declared:
                    self.type_folders.setdefault(t, set()).add(folder)
                if declared:
                    contents = (words_of(text), set(CALL.findall(text)))
                    for t in declared:
                        self.types.setdefault(t, []).append(contents)
                for n in NAMESPACE.findall(text):
                    self.namespaces.update(n.split("::"))
                self.qualified.update(QUALIFIED.findall(text))
        self.words = set()
        self.calls = set()
        texts = [read(os.path.join(root, "CMakeLists.txt"))]
        for top in WORD_DIRS:
            texts += [read(os.path.join(f, n)) for f, n in walk(root, top) if not n.endswith(BINARY_SUFFIXES)]
        for text in texts:
            self.words |= words_of(text)
            self.calls.update(CALL.findall(text))
        self.tests = set()
        for folder, name in walk(root, "tests"):
            if name.endswith(".cpp"):
                self.tests.update(TEST_DECLARATION.findall(read(os.path.join(folder, name))))
        self.file_names = {name for _, name in walk(root, ".")}

    def has_type(self, name):
        return name in self.types

    def has_namespace(self, name):
        return name in self.namespaces

    def has_member(self, scope, name, call):
        if (scope, name) in self.qualified:
            return True
        return any(name in (calls if call else words) for words, calls in self.types.get(scope, []))

    def sets_object_name(self, type_name, object_name, member=None):
        for folder in self.type_folders.get(type_name, ()):
            if member is None and object_name in self.literals.get(folder, ()):
                return True
            for literals, target in self.literal_lines.get(folder, ()):
                if object_name in literals and member == target:
                    return True
        return False

    def has_test(self, suite, name):
        return (suite, name) in self.tests

    def check_path(self, text):
        if "/" not in text:
            return text in self.file_names
        path = os.path.join(self.root, text)
        return os.path.isdir(path) if text.endswith("/") else os.path.exists(path)

    def check_scoped(self, scopes, name, call):
        """Whether the scopes exist and `name` lives in the last one (a type) or anywhere (a namespace)."""
        if not all(self.has_namespace(s) or self.has_type(s) for s in scopes):
            return False
        if scopes and not self.has_namespace(scopes[-1]):
            return self.has_member(scopes[-1], name, call)
        if call:
            return name in self.calls
        if name[0].isupper() and not name.isupper() and "-" not in name:
            return self.has_type(name)
        return name in self.words


def looks_like_path(text):
    if "/" in text:
        return True
    stem, dot, extension = text.rpartition(".")
    return bool(dot and stem and extension in EXTENSIONS)


def kind_of(text):
    """What a backticked text names: (kind, parts), or None when it is no name."""
    if not text.isascii() or any(c.isspace() for c in text) or text.startswith(("-", ".", "/", "~", "$", "build")):
        return None
    if any(c in text for c in "*<>[]'\"=,;$") or ":" in text.replace("::", ""):
        return None
    if looks_like_path(text):
        return ("path", text)
    m = TEST_RE.match(text)
    if m:
        return ("test", (m.group(1), m.group(2)))
    m = FUNCTION_RE.match(text) or NAME_RE.match(text)
    if not m:
        return None
    scopes = [s for s in m.group(1).split("::") if s]
    name = m.group(2)
    if re.match(r"^Q[A-Z]", (scopes or [name])[0]) or scopes[:1] == ["std"]:
        return None  # Qt's and the standard library's own names
    call = text.endswith("()")
    if call:
        kind = "function"
    elif scopes and name[0].islower():
        kind = "member"
    elif name[0].isupper() and not name.isupper() and "-" not in name:
        kind = "type"
    else:
        kind = "name"
    return (kind, (scopes, name, call))


def resolves(code, kind, parts):
    if kind == "path":
        return code.check_path(parts)
    if kind == "test":
        return code.has_test(*parts)
    return code.check_scoped(*parts)


def backticked(document):
    with open(document, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"^```.*?^```", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S | re.M)
    for number, line in enumerate(text.splitlines(), 1):
        for m in re.finditer(r"`([^`]+)`", line):
            yield number, m.group(1)


def logical_lines(text):
    """The lines of `text`, with an assignment that breaks after its "=" joined to
    the line that goes on with it, as a formatter wraps a long one."""
    lines = []
    for line in text.splitlines():
        if lines and lines[-1].rstrip().endswith("="):
            lines[-1] = lines[-1].rstrip() + " " + line.strip()
        else:
            lines.append(line)
    return lines


def control_rows(document):
    """The rows of the control-name table: (line number, object name, member text)."""
    with open(document, encoding="utf-8") as f:
        lines = f.read().splitlines()
    inside = False
    for number, line in enumerate(lines, 1):
        if line.startswith("## "):
            inside = line.strip() == "## Control names"
            continue
        m = re.match(r"^\|\s*`([^`]+)`\s*\|\s*`([^`]+)`\s*\|", line) if inside else None
        if m:
            yield number, m.group(1), m.group(2)


def check_control(code, object_name, member_text):
    """Whether the member exists and its type's folder sets the object name."""
    parts = member_text.split("::")
    *scopes, member = parts
    if code.has_type(member):  # the control is the type itself
        return all(code.has_namespace(s) or code.has_type(s) for s in scopes) and code.sets_object_name(
            member, object_name)
    type_name = scopes[-1]
    if not all(code.has_namespace(s) or code.has_type(s) for s in scopes):
        return False
    return code.has_member(type_name, member, False) and code.sets_object_name(type_name, object_name, member)


def main(argv):
    expect_unresolved = "--expect-unresolved" in argv
    args = [a for a in argv if a != "--expect-unresolved"]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root, document = args
    code = Code(root)
    checked = 0
    wrong = []
    controls = {}
    for number, object_name, member_text in control_rows(document):
        controls.setdefault(number, set()).update({object_name, member_text})
        checked += 1
        if check_control(code, object_name, member_text) == expect_unresolved:
            wrong.append(f"{document}:{number}: control `{object_name}` as `{member_text}`")
    for number, text in backticked(document):
        if text in controls.get(number, ()):
            continue  # checked as a pair above
        named = kind_of(text)
        if named is None:
            continue
        checked += 1
        if resolves(code, *named) == expect_unresolved:
            wrong.append(f"{document}:{number}: {named[0]} `{text}`")
    if expect_unresolved:
        if wrong or checked == 0:
            print("names the check should have reported as missing:", file=sys.stderr)
            print("\n".join(wrong) or "  (no names found)", file=sys.stderr)
            return 1
        print(f"all {checked} missing names reported")
        return 0
    if wrong:
        print(f"{len(wrong)} names in {os.path.basename(document)} no longer exist in the code:", file=sys.stderr)
        print("\n".join(wrong), file=sys.stderr)
        return 1
    print(f"{checked} names checked, all found")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
