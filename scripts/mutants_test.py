#!/usr/bin/env python3
"""The parts of scripts/mutants whose faults would hide survivors or make
false ones: what it may change in a source, and how it draws the sample."""

import importlib.machinery
import importlib.util
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # no cache beside the script, in the source tree
_loader = importlib.machinery.SourceFileLoader("mutants", str(Path(__file__).with_name("mutants")))
_spec = importlib.util.spec_from_loader("mutants", _loader)
mutants = importlib.util.module_from_spec(_spec)
_loader.exec_module(mutants)


def changes(source, kinds=("operator", "constant", "condition", "statement")):
    """The changes to `source` of the given kinds, as (kind, before, after)."""
    return sorted((m.kind, m.before, m.after.strip()) for m in mutants.mutants_in(source) if m.kind in kinds)


def in_function(body):
    return "void Run() {\n  int x = 0;\n" + body + "\n}\n"


class WhatMayChange(unittest.TestCase):
    # Each row: a line in a function body, and every change made to it. The
    # declaration in front (int x = 0;) gives its two constants to every row.
    ROWS = [
        ("a string", 'f("a < b && c == 1");', [("statement", 'f("a < b && c == 1");', ";")]),
        ("a character", "f('<', '\\'', '1');", [("statement", "f('<', '\\'', '1');", ";")]),
        ("a raw string", 'f(R"x(a == b")x");', [("statement", 'f(R"x(a == b")x");', ";")]),
        ("a line comment", "// if (a < b) x = 1;", []),
        ("a block comment", "/* a < b */ g();", [("statement", "g();", ";")]),
        ("an assert", "assert(a < b && c == 1);", []),
        ("a directive", "#define LIMIT (a < 1)", []),
        ("a template", "std::array<int, 3> a;", [("constant", "3", "2"), ("constant", "3", "4")]),
        ("a member through a pointer", "x = a->b;", [("statement", "x = a->b;", ";")]),
        ("a declaration", "std::string name = f();", []),
        ("a class's members", "struct S {\n    void f();\n  };", []),
        ("a shift", "std::cout << 1;", [("constant", "1", "0"), ("constant", "1", "2"),
                                       ("statement", "std::cout << 1;", ";")]),
        ("comparisons", "x = a <= b && c != d;",
         [("operator", "!=", "=="), ("operator", "&&", "||"), ("operator", "<=", "<"),
          ("operator", "<=", ">"), ("statement", "x = a <= b && c != d;", ";")]),
        ("an if", "if (a > b) return;", [("condition", "a > b", "false"), ("condition", "a > b", "true"),
                                         ("operator", ">", "<="), ("operator", ">", ">=")]),
        ("a while, never made true", "while (n) --n;", [("condition", "n", "false")]),
        ("an if with a declaration first", "if (auto y = f(); y) g();",
         [("condition", "y", "false"), ("condition", "y", "true")]),
        ("an if that declares its condition", "if (auto y = f()) g();", []),
        ("the bases of constants", "x = 07 + 0x1f + 10u;",
         [("constant", "07", "06"), ("constant", "07", "010"), ("constant", "0x1f", "0x1e"),
          ("constant", "0x1f", "0x20"), ("constant", "10u", "11u"), ("constant", "10u", "9u"),
          ("statement", "x = 07 + 0x1f + 10u;", ";")]),
        ("a number with a point", "x = 1.5;", [("statement", "x = 1.5;", ";")]),
        ("the ends of a loop's step", "for (;;) {\n    ++x;\n    break;\n  }",
         [("statement", "++x;", ";"), ("statement", "break;", ";")]),
    ]

    def test_each_row_changes_only_what_may_change(self):
        declared = [("constant", "0", "1")]
        for description, line, expected in self.ROWS:
            with self.subTest(description):
                self.assertEqual(changes(in_function("  " + line)), sorted(declared + expected))

    SCOPES = [
        ("a deleted copy", "class A {\n  A(const A&) = delete;\n};\n", []),
        ("a constant's initialiser", "constexpr bool Small = Size < 10;\n",
         [("constant", "10", "11"), ("constant", "10", "9"), ("operator", "<", "<="),
          ("operator", "<", ">=")]),
        ("a declaration at file scope", "bool Find(int a, int b);\n", []),
        ("a static_assert", "static_assert(Size == 16);\n", []),
    ]

    def test_outside_functions_only_initialisers_change(self):
        for description, source, expected in self.SCOPES:
            with self.subTest(description):
                self.assertEqual(changes(source), sorted(expected))

    RETURNS = [
        ("a function of no value", "void F() {\n  g();\n}\n", ["return;"]),
        ("a function of a value", "int F() {\n  g();\n}\n", ["return {};"]),
        ("a constructor with members", "struct S {\n  S(int a) : a_(a) {\n    g();\n  }\n};\n",
         ["return;"]),
        ("a member of a class", "class C {\n public:\n  C() {\n    g();\n  }\n};\n", ["return;"]),
        ("a block in a function", "bool F() {\n  if (a) {\n    g();\n  }\n}\n", ["return {};", "return {};"]),
        ("a lambda's body", "void F() {\n  auto h = [&] {\n    g();\n  };\n}\n", ["return;"]),
        ("before an assert", "int F() {\n  assert(a);\n  g();\n}\n", ["return {};"]),
    ]

    def test_early_returns_are_written_as_the_function_returns(self):
        for description, source, expected in self.RETURNS:
            with self.subTest(description):
                made = [m for m in mutants.mutants_in(source) if m.kind == "return"]
                self.assertEqual([m.after.strip() for m in made], expected)
                for mutant in made:
                    self.assertTrue(mutants.apply(source, mutant).split("\n")[mutant.line - 1].strip()
                                    .startswith("return"), description)

    def test_a_change_names_its_line_and_applies_in_place(self):
        source = "int F(int a) {\n  // a < 0\n  return a < 0;\n}\n"
        (mutant,) = [m for m in mutants.mutants_in(source, "f.cpp") if m.after == "<="]
        self.assertEqual((mutant.path, mutant.line), ("f.cpp", 3))
        self.assertEqual(mutants.apply(source, mutant), source.replace("a < 0;", "a <= 0;"))


class ARetry(unittest.TestCase):
    SOURCE = "int F(int a) {\n  if (a < 0) return 1;\n  return a < 0;\n}\n"

    def survivor(self):
        (mutant,) = [m for m in mutants.mutants_in(self.SOURCE, "f.cpp") if m.line == 3 and m.after == "<="]
        return mutants.noted(mutant, self.SOURCE)

    def test_finds_a_survivor_on_its_line_where_lines_came_and_went_above(self):
        note = self.survivor()
        for description, source, line in [
                ("as it was", self.SOURCE, 3),
                ("a line more above", self.SOURCE.replace("{\n", "{\n  g();\n", 1), 4),
                ("a line fewer above", self.SOURCE.replace("  if (a < 0) return 1;\n", ""), 2)]:
            with self.subTest(description):
                found = mutants.found_again(note, source)
                self.assertEqual((found.line, found.before, found.after), (line, "<", "<="))
                self.assertIn("return a <= 0;", mutants.apply(source, found))

    def test_of_two_lines_that_read_alike_takes_the_nearer(self):
        source = "int F(int a) {\n  return a < 0;\n  g();\n  g();\n  return a < 0;\n}\n"
        note = dict(self.survivor(), line=4)
        self.assertEqual(mutants.found_again(note, source).line, 5)

    def test_of_lines_that_read_alike_takes_the_one_among_the_same_lines(self):
        source = "void F() {\n  a();\n  g();\n}\nvoid G() {\n  b();\n  g();\n}\n"
        (mutant,) = [m for m in mutants.mutants_in(source) if m.line == 7 and m.kind == "statement"]
        note = mutants.noted(mutant, source)
        moved = source.replace("void G() {\n  b();\n  g();\n}\n", "") + "\n" * 6 + \
            "void G() {\n  b();\n  g();\n}\n"
        self.assertEqual(mutants.found_again(note, moved).line, 13)  # not 3, nearer

    def test_a_survivor_whose_line_changed_is_gone(self):
        note = self.survivor()
        for description, source in [
                ("the line changed", self.SOURCE.replace("return a < 0;", "return a <= 0;")),
                ("the line now in a comment",
                 self.SOURCE.replace("  return a < 0;\n", "/*\n  return a < 0;\n*/\n  return 0;\n"))]:
            with self.subTest(description):
                self.assertIsNone(mutants.found_again(note, source))


class TheSameCode(unittest.TestCase):
    def test_only_object_files_as_they_were_are_the_same_code(self):
        with tempfile.TemporaryDirectory() as folder:
            build = Path(folder)
            worker = mutants.Worker(0, 1)
            worker.build = build
            (build / "sub").mkdir()
            (build / "a.cpp.o").write_bytes(b"one")
            (build / "sub" / "b.cpp.o").write_bytes(b"two")
            (build / "program").write_bytes(b"linked")
            worker.note_objects()
            for description, change, same in [
                    ("nothing rebuilt", lambda: None, True),
                    ("rebuilt as it was", lambda: (build / "a.cpp.o").write_bytes(b"one"), True),
                    ("a program linked anew", lambda: (build / "program").write_bytes(b"other"), True),
                    ("an object of other code", lambda: (build / "sub" / "b.cpp.o").write_bytes(b"2"), False),
                    ("as it was again", lambda: (build / "sub" / "b.cpp.o").write_bytes(b"two"), True),
                    ("an object more", lambda: (build / "c.cpp.o").write_bytes(b"three"), False)]:
                with self.subTest(description):
                    change()
                    self.assertEqual(worker.same_code(), same)


class TheSample(unittest.TestCase):
    def test_shares_follow_the_weights(self):
        self.assertEqual(mutants.shares({"a": 1, "b": 3}, 8), {"a": 2, "b": 6})
        self.assertEqual(mutants.shares({"a": 1, "b": 2}, 4), {"a": 1, "b": 3})
        self.assertEqual(sum(mutants.shares({"a": 1, "b": 1, "c": 1}, 2).values()), 2)

    def candidates(self):
        # A file of four lines with three changes each, one of a single line.
        many = [mutants.Mutant("many.cpp", line, line * 10 + n, line * 10 + n, "", str(n), "constant")
                for line in range(1, 5) for n in range(3)]
        one = [mutants.Mutant("one.cpp", 1, n, n, "", str(n), "constant") for n in range(3)]
        return {"many.cpp": many, "one.cpp": one}

    def test_a_seed_gives_the_same_sample_and_another_seed_another(self):
        first = mutants.sample(self.candidates(), 5, 7)
        self.assertEqual(first, mutants.sample(self.candidates(), 5, 7))
        self.assertNotEqual(first, mutants.sample(self.candidates(), 5, 8))

    def test_files_share_by_their_lines_and_lines_are_spread(self):
        chosen = mutants.sample(self.candidates(), 5, 3)
        self.assertEqual(sum(m.path == "many.cpp" for m in chosen), 4)
        self.assertEqual(sorted(m.line for m in chosen if m.path == "many.cpp"), [1, 2, 3, 4])

    def test_a_count_past_the_changes_takes_them_all(self):
        chosen = mutants.sample(self.candidates(), 100, 1)
        self.assertEqual(len(chosen), 15)
        self.assertEqual(len(set(chosen)), 15)


if __name__ == "__main__":
    unittest.main()
