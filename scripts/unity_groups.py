#!/usr/bin/env python3
"""Groups source files for compiles that include several of them at once (a unity build).

    unity_groups.py <size> <include folder>... -- <file>...

prints one line "<group> <file>" per file, in the order the files are to be included,
then one line "read <file>" for each header it read.
Files that include each other's text in one compile see each other's file-scope names,
and the names of the headers the others include: a name declared in two places (a
constant, a helper, a type, an operator, a macro) would clash, or, worse, add an overload
that a call takes silently.  So no name that one file of a group sees is declared in two
places among the files of the group and the project's headers they include (found in
their own folder and the include folders).  A file whose file-scope "#define" or "using
namespace" would reach the files after it comes last in its group, and a group has at
most one such file.

The names are those the lines at the left margin declare (the code is formatted with
namespaces not indented); a line the reading cannot place adds what it might declare, so
that it errs towards smaller groups."""

import os
import re
import sys

DECLARED = re.compile(r"(operator\s*[^\s(]+|[A-Za-z_]\w*)\s*(?:\(|=|\{|\[|;|:[^:])")
TYPE = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+([A-Za-z_]\w*)")
ENUMERATOR = re.compile(r"([A-Za-z_]\w*)\s*(?:=[^,}]*)?(?:,|}|$)")
IGNORED = ("namespace", "}", "{", "//", "/*", "*", "#include", "#pragma", "#if", "#else", "#endif", "#undef",
           "TEST", "TYPED_TEST", "INSTANTIATE", "Q_DECLARE", "Q_IMPORT", "static_assert", "extern \"C\"")


def file_scope(path):
    """The names a file declares at file scope, each with the file, and whether the file
    reaches the files after it."""
    names, leaks = {}, False
    enum = False   # inside an unscoped enum's braces: its enumerators are file-scope names
    with open(path, encoding="utf-8", errors="replace") as file:
        for line in file:
            text = line.rstrip("\n")
            if enum:
                names.update(dict.fromkeys(ENUMERATOR.findall(text.split("//")[0]), path))
                enum = "}" not in text
                continue
            if not text or text[0].isspace() or text.startswith(IGNORED):
                continue
            if text.startswith("#define"):
                leaks = True
                names.update(dict.fromkeys(re.findall(r"#define\s+(\w+)", text), path))
                continue
            if text.startswith("using namespace"):
                leaks = True
                continue
            if re.match(r"^using\s+[\w:]*::\w+\s*;", text):
                continue   # a using-declaration: the name of a header's entity, seen alike
            typed = TYPE.match(text)
            if typed:
                # A declaration ahead of the type's own ("class QTimer;") names it alike.
                if not re.match(r"^(?:class|struct)\s+\w+\s*;", text):
                    names[typed.group(1)] = path
                if re.match(r"^enum\s+\w+", text) and not re.match(r"^enum\s+(class|struct)\b", text):
                    body = text.partition("{")[2]
                    names.update(dict.fromkeys(ENUMERATOR.findall(body.split("//")[0]), path))
                    enum = "{" in text and "}" not in body
                continue
            # A name after "::" is a member defined outside its class, not a name of its own.
            for declared in DECLARED.finditer(text):
                if not text[:declared.start()].endswith("::"):
                    names[re.sub(r"\s+", "", declared.group(1))] = path
                    break
    return names, leaks


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def seen(path, include_folders, read):
    """The names a file declares, each with the file, and those of the project's headers
    it includes, which the files that include them see alike; and whether the file
    reaches the files after it."""
    names, leaks = read(path)
    names = dict(names)
    done, waiting = {path}, [path]
    while waiting:
        with open(waiting.pop(), encoding="utf-8", errors="replace") as file:
            including = file.name
            for line in file:
                included = INCLUDE.match(line)
                if not included:
                    continue
                for folder in [os.path.dirname(including)] + include_folders:
                    header = os.path.normpath(os.path.join(folder, included.group(1)))
                    if os.path.isfile(header):
                        if header not in done:
                            done.add(header)
                            waiting.append(header)
                            for name in read(header)[0]:
                                names.setdefault(name, "the project's headers")
                        break
    return names, leaks


class Reading(dict):
    """file_scope of each file, read once; the files read are its keys."""

    def __call__(self, path):
        if path not in self:
            self[path] = file_scope(path)
        return self[path]


def groups(files, size, include_folders=(), read=None):
    """The files in groups of at most `size`, each group in its order of inclusion."""
    read = read if read is not None else Reading()
    made = []   # [names, files, leaking file or None]
    for path in files:
        names, leaks = seen(path, list(include_folders), read)
        for group in made:
            if (len(group[1]) + (group[2] is not None) < size and not (leaks and group[2]) and
                    all(group[0].get(name, what) == what for name, what in names.items())):
                break
        else:
            group = [{}, [], None]
            made.append(group)
        group[0].update(names)
        if leaks:
            group[2] = path
        else:
            group[1].append(path)
    return [group[1] + ([group[2]] if group[2] else []) for group in made]


if __name__ == "__main__":
    separator = sys.argv.index("--")
    files = sys.argv[separator + 1:]
    read = Reading()
    for number, group in enumerate(groups(files, int(sys.argv[1]), sys.argv[2:separator], read)):
        for path in group:
            print(number, path)
    for path in sorted(set(read) - set(files)):
        print("read", path)
