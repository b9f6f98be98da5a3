#!/usr/bin/env python3
"""Writes a file of decarith-probe lines for timing whole processes.

The jobs are those of decarith_bench at full length, with fresh digits on
every line drawn from a seeded generator (the same seed gives the same file):
sums and differences of 255 digits, products of 127 by 127 digits, quotients
of small numbers and of 250 digits by long and by short divisors (full and
integer-only), factorials up to 145, and for the limb edition squares of 127
digits and roots of small, fractional and 253-digit numbers. Operands keep to
shapes on which gmp-probe gives the library's texts (no zeros ending an
operand, no result at a length limit), so the two programs' outputs can be
compared line by line.
"""

import argparse
import random
import sys


class Draw:
    def __init__(self, seed):
        self.random = random.Random(seed)

    def digits(self, count, lead="123456789"):
        """`count` digits, the first from `lead`, the last never 0."""
        if count == 1:
            return self.random.choice("123456789" if lead == "123456789" else lead)
        middle = "".join(self.random.choices("0123456789", k=count - 2))
        return self.random.choice(lead) + middle + self.random.choice("123456789")

    def with_point(self, digits):
        """The digits with a point inside them, or before them."""
        at = self.random.randrange(0, len(digits))
        return digits[:at] + "." + digits[at:]

    def sign(self, text):
        return "-" + text if self.random.random() < 0.5 else text

    def flag(self):
        return self.random.choice(("true", "false"))


def sum_operands(draw, operation, first_lead):
    """Two operands of 255 digits, now and then both with a point at one place
    (and a digit fewer), so that they line up without growing."""
    first, second = draw.digits(255, first_lead), draw.digits(255, "1234")
    if draw.random.random() < 0.3:
        at = draw.random.randrange(1, 254)
        first, second = first[:at] + "." + first[at:254], second[:at] + "." + second[at:254]
    return [operation, first, second, "false"]


def plus(draw):
    # Leads below 5 leave no carry out of 255 digits.
    return sum_operands(draw, "PLUS", "1234")


def minus(draw):
    return sum_operands(draw, "MINUS", "56789")


def times(draw):
    first, second = draw.digits(127), draw.digits(127)
    if draw.random.random() < 0.3:
        # A fraction of 254 digits and its point fill the text; no room for a sign.
        return ["TIMES", draw.with_point(first), draw.with_point(second), "false"]
    # A sign on one operand at most: the digit edition counts both signs in
    # its length limit for the operands.
    sign = draw.random.randrange(3)
    if sign == 1:
        first = "-" + first
    elif sign == 2:
        second = "-" + second
    return ["TIMES", first, second, "false"]


def divide_small(draw):
    first = draw.digits(draw.random.randint(1, 4))
    second = draw.digits(draw.random.randint(1, 4))
    return ["DIVIDE", draw.sign(first), draw.sign(second), "false", "false"]


def divide_long(draw):
    first, second = draw.digits(250), draw.digits(125)
    return ["DIVIDE", draw.sign(first), draw.sign(second), "false", draw.flag()]


def divide_short(draw):
    first, second = draw.digits(250), draw.digits(draw.random.randint(1, 4), "23456789")
    return ["DIVIDE", draw.sign(first), draw.sign(second), "false", draw.flag()]


def divide_fraction(draw):
    # Scaling the divisor whole lengthens the dividend by at most its fraction.
    first = draw.with_point(draw.digits(190))
    second = draw.with_point(draw.digits(60))
    return ["DIVIDE", draw.sign(first), draw.sign(second), "false", draw.flag()]


def factorial(draw):
    return ["FAC", str(draw.random.randint(100, 145) if draw.random.random() < 0.8
                       else draw.random.randint(0, 99))]


def square(draw):
    x = draw.digits(127)
    if draw.random.random() < 0.3:
        x = draw.with_point(x)
    return ["SQUARE", draw.sign(x)]


def root(draw):
    shape = draw.random.randrange(4)
    if shape == 0:
        return ["ROOT", draw.digits(draw.random.randint(1, 6))]
    if shape == 1:
        return ["ROOT", draw.with_point(draw.digits(draw.random.randint(2, 12)))]
    if shape == 2:
        return ["ROOT", "." + "0" * draw.random.randint(0, 6) + draw.digits(6)]
    return ["ROOT", draw.digits(253)]


BOTH_EDITIONS = [plus, minus, times, divide_small, divide_long, divide_short, divide_fraction,
                 factorial]
LIMB_ONLY = [square, root]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, default=50000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--edition", default="limb",
                        help="the first field of each line (limb, digit, ...)")
    arguments = parser.parse_args()

    draw = Draw(arguments.seed)
    kinds = BOTH_EDITIONS + (LIMB_ONLY if arguments.edition.startswith("limb") else [])
    out = sys.stdout
    for _ in range(arguments.lines):
        out.write("\t".join([arguments.edition] + draw.random.choice(kinds)(draw)) + "\n")


if __name__ == "__main__":
    main()
