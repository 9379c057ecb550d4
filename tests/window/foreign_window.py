#!/usr/bin/env python3
"""A window of another program's, as a screensaver's: WIDTHxHEIGHT, all magenta.

    foreign_window.py 400x300

Prints the X number of the window to draw into (0x...), then stays until killed.
"""
import sys
import tkinter

width, height = (int(v) for v in sys.argv[1].split("x"))
root = tkinter.Tk()
root.geometry(f"{width}x{height}+0+0")
frame = tkinter.Frame(root, width=width, height=height, bg="#ff00ff")
frame.pack()
root.update()
print(hex(frame.winfo_id()), flush=True)
root.mainloop()
