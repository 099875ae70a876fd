#!/usr/bin/env python3
"""Checks a JSON Lines declaration with jsonschema, independently of the
program: UTF-8 without byte-order mark, "\n" line ends, and every line valid
against the schema its "$s" names (Draft 2020-12, formats checked). Numbers
are read as decimals, so that "multipleOf": 0.01 is judged exactly and not in
binary floating point.

usage: validate_jsonl.py SCHEMA_DIR FILE...
prints one line per problem, "FILE: problem", and exits with 1 if there is any.
"""
import decimal
import json
import pathlib
import sys

from jsonschema import Draft202012Validator, FormatChecker


def schema_id(name):
    for suffix in (":fr", ":nl", ":de"):
        if name.endswith(suffix):
            return name[: -len(suffix)]
    return name


def main():
    schemas = {}
    for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
        schema = json.loads(path.read_text(encoding="utf-8"), parse_float=decimal.Decimal)
        Draft202012Validator.check_schema(schema)
        schemas[schema_id(schema["$id"])] = Draft202012Validator(schema, format_checker=FormatChecker())

    problems = []
    for name in sys.argv[2:]:
        problems += [f"{name}: {problem}" for problem in file_problems(schemas, pathlib.Path(name))]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def file_problems(schemas, path):
    data = path.read_bytes()
    problems = []
    if data.startswith(b"\xef\xbb\xbf"):
        problems.append("byte-order mark")
    if b"\r" in data:
        problems.append("carriage return in the file")
    if not data.endswith(b"\n"):
        problems.append("last line without line end")
    lines = data.decode("utf-8").split("\n")[:-1]
    if not lines:
        problems.append("no lines")
    for number, text in enumerate(lines, 1):
        line = json.loads(text, parse_float=decimal.Decimal)
        validator = schemas.get(schema_id(line.get("$s", "")))
        if validator is None:
            problems.append(f"line {number}: no schema for {line.get('$s')}")
            continue
        for error in validator.iter_errors(line):
            problems.append(f"line {number}: {list(error.path)} {error.message}")
    return problems


if __name__ == "__main__":
    sys.exit(main())
