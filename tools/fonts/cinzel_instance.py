"""Makes one static instance of a variable font at a given weight and renames its family.

usage: cinzel_instance.py VARIABLE.ttf WEIGHT "FAMILY" OUT.ttf
The family gets the plain style "Regular", so a toolkit that cannot select a
variable axis still finds each weight under its own family name.
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def main():
    source, weight, family, target = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
    font = instancer.instantiateVariableFont(TTFont(source), {"wght": weight})
    names = font["name"]
    postscript = family.replace(" ", "") + "-Regular"
    for record_id, value in ((1, family), (2, "Regular"), (3, postscript), (4, family),
                             (6, postscript), (16, family), (17, "Regular")):
        names.setName(value, record_id, 3, 1, 0x409)
        names.setName(value, record_id, 1, 0, 0)
    # Drop the variable font's typographic names that would point back to "Cinzel".
    names.names = [n for n in names.names if n.nameID < 25 or n.nameID > 255]
    font["OS/2"].usWeightClass = int(weight)
    font.save(target)


if __name__ == "__main__":
    main()
