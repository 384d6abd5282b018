// Names the bundler puts in when it builds the page (panel/build.mjs).

/** The site origin the program is built for. */
declare const QUIB_SITE_ORIGIN: string;
