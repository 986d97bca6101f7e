# Installation rules come with the installable game.
