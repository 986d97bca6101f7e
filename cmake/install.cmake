#filled below
