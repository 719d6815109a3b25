window.unicodeScript = 'straße';
