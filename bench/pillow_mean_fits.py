#!/usr/bin/python3
"""The mean-to-FITS job done with Pillow and astropy, for comparison: every BMP of FILM_FOLDER is loaded,
the mean of its red, green and blue (rounded down) is taken and written as a 16-bit FITS file in
OUTPUT_FOLDER, bottom row first as FITS stores it.

    bench/pillow_mean_fits.py FILM_FOLDER OUTPUT_FOLDER
"""
import os
import sys

import numpy as np
from astropy.io import fits
from PIL import Image


def main():
    film, out = sys.argv[1], sys.argv[2]
    for name in sorted(os.listdir(film)):
        if not name.lower().endswith(".bmp"):
            continue
        with Image.open(os.path.join(film, name)) as image:
            rgb = np.asarray(image.convert("RGB"), dtype=np.uint16)
        mean = (rgb.sum(axis=2) // 3).astype(np.int16)
        target = os.path.join(out, os.path.splitext(name)[0] + ".fit")
        fits.PrimaryHDU(np.flipud(mean)).writeto(target, overwrite=True)


if __name__ == "__main__":
    main()
